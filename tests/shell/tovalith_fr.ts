<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="fr">
<context>
    <name>Tovalith</name>
    <message>
        <source>Module1.LoadState</source>
        <translation>Charger l’état enregistré</translation>
    </message>
    <message>
        <source>Module1.Preferences</source>
        <translation>Préférences</translation>
    </message>
</context>
</TS>
