// The status bar as a screen reader sees it: its two texts and nothing else. Qt 5 counts the
// size grip among the bar's children, and Orca reads every child when it reads the bar, so
// «Изменить размер окна» came between the message and the count.
#pragma once

namespace status_accessible {

// Installed once for the program: makes the interface of every status bar.
void install();

} // namespace status_accessible
