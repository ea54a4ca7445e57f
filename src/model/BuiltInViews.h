#pragma once

// Registers the view classes of the built-in object kinds with the object
// registry. CreateObject calls it before its first creation; calling it
// again changes nothing.
void RegisterBuiltInViews();
