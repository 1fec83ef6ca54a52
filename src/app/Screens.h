#pragma once

// Registers every screen class by name, so screens can open each other
// (and the tab screen can make its modules) without knowing their libraries.
void registerScreens();
