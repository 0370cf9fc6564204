// What one poll of the input monitor costs: the pointer, three modifiers and
// two keys, 200 times a second for the program's whole run. Runs on an Xvfb
// of its own, so the figures are those of a local server.
#include <X11/Xlib.h>
#include <X11/keysym.h>
#include <benchmark/benchmark.h>

#include <array>
#include <cstdio>
#include <memory>

#include "bench/querypointer.h"
#include "platform/framework/input.h"
#include "platform/x11/x11input.h"
#include "tests/x11/privatex.h"

namespace {

using platform::Key;
using platform::Modifier;

// Set by main before any benchmark runs; it points into the private server's name, so that server
// must outlive every benchmark.
const char* serverName = nullptr;

// The input is built once per run, outside the timed loop, so only the six queries are measured;
// DoNotOptimize keeps each result from being dropped.
void SeamPoll(benchmark::State& state) {
  const std::unique_ptr<platform::GlobalInput> input = platform::MakeX11GlobalInput(serverName);
  for (auto _ : state) {
    benchmark::DoNotOptimize(input->Pointer());
    benchmark::DoNotOptimize(input->ModifierDown(Modifier::Option));
    benchmark::DoNotOptimize(input->ModifierDown(Modifier::Control));
    benchmark::DoNotOptimize(input->ModifierDown(Modifier::Command));
    benchmark::DoNotOptimize(input->KeyDown(Key::KeypadDivide));
    benchmark::DoNotOptimize(input->KeyDown(Key::Escape));
  }
}

// The key part of the same poll alone: what the cache costs.
void SeamKeysOnly(benchmark::State& state) {
  // With SeamPoll's figure, the difference between the two is what the pointer query adds.
  const std::unique_ptr<platform::GlobalInput> input = platform::MakeX11GlobalInput(serverName);
  for (auto _ : state) {
    benchmark::DoNotOptimize(input->ModifierDown(Modifier::Option));
    benchmark::DoNotOptimize(input->ModifierDown(Modifier::Control));
    benchmark::DoNotOptimize(input->ModifierDown(Modifier::Command));
    benchmark::DoNotOptimize(input->KeyDown(Key::KeypadDivide));
    benchmark::DoNotOptimize(input->KeyDown(Key::Escape));
  }
}

// The plain way: one XQueryPointer and one XQueryKeymap per poll.
void NaivePoll(benchmark::State& state) {
  Display* display = XOpenDisplay(serverName);
  const Window root = DefaultRootWindow(display);
  auto code = [display](KeySym keysym) { return XKeysymToKeycode(display, keysym); };
  // One row per asked key: left and right codes for each modifier, 0 for a key with one code.
  // XKeysymToKeycode also gives 0 for an unmapped keysym, and the test below skips any 0.
  const std::array<std::array<KeyCode, 2>, 5> asked{{{code(XK_Alt_L), code(XK_Alt_R)},
                                                     {code(XK_Control_L), code(XK_Control_R)},
                                                     {code(XK_Super_L), code(XK_Super_R)},
                                                     {code(XK_KP_Divide), 0},
                                                     {code(XK_Escape), 0}}};
  for (auto _ : state) {
    const unsigned int buttons = QueryPointerButtons(display, root);
    benchmark::DoNotOptimize(buttons);
    char bits[32];
    XQueryKeymap(display, bits);
    for (const auto& codes : asked) {
      bool down = false;
      // The keymap holds one bit per keycode, eight to a byte: keycode 9 is bit 1 of byte 1. The
      // || stops at the first code found down.
      for (KeyCode keycode : codes) down = down || (keycode != 0 && ((bits[keycode / 8] >> (keycode % 8)) & 1));
      benchmark::DoNotOptimize(down);
    }
  }
  XCloseDisplay(display);
}

// Each benchmark runs five times and prints only the aggregates across those runs.
BENCHMARK(SeamPoll)->Unit(benchmark::kMicrosecond)->Repetitions(5)->DisplayAggregatesOnly(true);
BENCHMARK(SeamKeysOnly)->Unit(benchmark::kMicrosecond)->Repetitions(5)->DisplayAggregatesOnly(true);
BENCHMARK(NaivePoll)->Unit(benchmark::kMicrosecond)->Repetitions(5)->DisplayAggregatesOnly(true);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  // An empty name means Xvfb did not start; the benchmarks need it running until they end.
  const testing_support::PrivateX server;
  if (server.Name().empty()) {
    std::fprintf(stderr, "Xvfb did not start\n");
    return 1;
  }
  serverName = server.Name().c_str();
  std::printf("Each figure is the time of one poll on Xvfb %s.\n", serverName);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
