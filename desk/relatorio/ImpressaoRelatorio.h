#pragma once
// Draws a report's pages with QPainter on A4 portrait with 10 mm margins: into a PDF file, on a
// printer, or in Qt's print preview, from which the user prints.
#include <QString>

class QPrinter;
class Relatorio;

// A file that cannot be written is a std::runtime_error.
void GravaPdf(Relatorio& relatorio, const QString& arquivo);
void Imprime(Relatorio& relatorio, QPrinter& impressora);
// The user's way: the print preview. While the printers are simulated with a PDF file, the report
// goes into that file and no window opens.
void MostraRelatorio(Relatorio& relatorio);
