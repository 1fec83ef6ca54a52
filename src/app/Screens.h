#pragma once

// Registers the screens that the server names by module key, by class name,
// so the tab screen makes the modules this build holds without linking to
// every library. Every other screen is opened by type.
void registerScreens();
