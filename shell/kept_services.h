// The service objects that live for the whole run, made on the first load of the menu-and-play scene.
#pragma once

// Builds them once (later loads find them alive), with their panels and the shell's hooks.
void BuildKeptServices();
