#pragma once

// Makes the report open this designer window (TkmDesignerForm) from Design.
void RegisterDesigner();
