#pragma once
// One test of this test program run in a process of its own, with variables added to the
// environment: a preloaded library and its switches, a folder to work in.
#include <QList>
#include <QPair>
#include <QString>

using VariaveisFilho = QList<QPair<QString, QString>>;

// Empty when the test named passed in the child; else the child's output, to show.
QString FalhaNoFilho(const QString& teste, const VariaveisFilho& variaveis);
