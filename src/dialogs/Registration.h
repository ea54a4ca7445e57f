#pragma once

// Registers the dialog controls (label, edit, memo, button, check box, radio
// button, list box, combo box, date edit and the database lookup combo box)
// as add-in classes of dialog pages, with their palette pictures and hints.
void RegisterDialogControls();

// Registers the data components (TkmADODatabase, TkmADOTable, TkmADOQuery)
// as add-in classes of dialog pages.
void RegisterDataComponents();
