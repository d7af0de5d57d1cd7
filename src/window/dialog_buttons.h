// The standard buttons of the program's dialogs as a screen reader names them: in Russian («Да»,
// «Нет», «ОК», «Отмена»), so that a Russian voice reads no English word, while their labels on
// the screen stay Qt's own, untranslated.
#pragma once

class QObject;

namespace dialog_buttons {

// Names the standard buttons of every dialog box the application shows from now on; the filter
// lives as long as owner.
void install(QObject *owner);

} // namespace dialog_buttons
