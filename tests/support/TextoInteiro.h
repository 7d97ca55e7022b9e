#pragma once
// Whether a text can be read whole on screen: each line of a label inside the label, and the
// label's part in view in its window, or brought into view by the scroll area around it.
#include <QList>
#include <QRect>
#include <QStringList>

class QLabel;
class QWidget;

// The rectangles of a label's lines as it lays out its plain text (word-wrapped or not), in the
// label's coordinates; a word wider than the label gives a line wider than it.
QList<QRect> LinhasDoRotulo(const QLabel& rotulo);

// Whether `area` of `controle` can be seen: inside every parent up to the window, the window's
// frame inside its screen. Inside a scroll area it is enough that the area lies in the scrolled
// contents, whose whole extent the scroll bars reach, and that the scroll area's view be seen.
bool AlcancavelNaJanela(QWidget& controle, const QRect& area);

// The lines of the label that are cut or cannot be brought into view, for a test's message.
QStringList LinhasCortadas(QLabel& rotulo);
