#pragma once

#include "CatalogueLocation.h"

class AppSettings;
class Prompts;
class ProcessEnd;
class WindowOpener;

// What every window needs from outside itself, handed down instead of reached through
// globals: the seams tests replace, the settings, and where the module catalogue lives.
struct UiContext {
    Prompts &prompts;
    ProcessEnd &processEnd;
    WindowOpener &opener;
    const AppSettings &settings;
    CatalogueLocation catalogue; // Varno.dat, or the team's server
};
