#pragma once
// Qt's own dialogs and widgets (print dialog, print preview, calendars, context menus) speak the
// users' language: Qt's Brazilian Portuguese translation and the Brazilian locale for the names
// of months and days. Our own texts and formats do not depend on it.

// Called once by every program, right after its application object exists. False when Qt's
// translation is not installed (the dialogs then stay in English; nothing else changes).
bool CarregaIdiomaQt();
