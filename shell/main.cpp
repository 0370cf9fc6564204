#include <cstdio>
int main() { std::puts("Tovalith"); return 0; }
