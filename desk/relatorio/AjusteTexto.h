#pragma once
// Fits a report's texts to their columns, so that no text leaves the page or runs into another
// field: each line of a band becomes one or more lines, each cell in its column.
#include <QFont>

#include "desk/relatorio/Banda.h"

// The font a cell prints in, for laying out and drawing alike.
QFont FonteCelula(const Celula& celula);
double LarguraTextoMm(const QString& texto, const QFont& fonte);

// The band as it prints: a text too wide for its column prints smaller; a free text that would
// be too small to read wraps at its blanks instead, its line growing into the lines below; every
// cell has its column's width set.
Banda AjustaBanda(const Banda& banda);
