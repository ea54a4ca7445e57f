#pragma once

// Registers the data components (TkmADODatabase, TkmADOTable, TkmADOQuery)
// as add-in classes of dialog pages.
void RegisterDataComponents();
