#pragma once
// Connects the screen view's arrangement commands to what lives above the view: the "Group
// parts" dialog and the settings "AutoName" and "FontDraw". The application calls it once its
// settings are loaded (they are read again at every grouping).
struct AppSettings;

void FillArrangeEnvironment(const AppSettings* settings);
