#pragma once

// Makes the report show its prepared pages in this program's preview
// window (TkmPreviewForm) from ShowPrepared.
void RegisterPreviewWindow();
