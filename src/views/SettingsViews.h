#pragma once

// Registers the view of every settings group with the shell's view factory;
// called once at start-up, before the first document frame opens.
void RegisterSettingsViews();
