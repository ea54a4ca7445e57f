#pragma once

// Registers the object classes that live above the view model (the controls
// and data components of dialog pages) with the object registry, once per process.
// Every report component does it when it is made, so a template naming
// these classes loads wherever a report exists.
void RegisterCoreClasses();
