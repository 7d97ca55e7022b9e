#pragma once
// A PDF file's text as `pdftotext -layout` reads it back, one entry per page.
#include <QString>
#include <QStringList>

QStringList PaginasPdf(const QString& arquivo);

// The page's lines that hold text, blanks trimmed and runs of blanks made one.
QStringList LinhasPagina(const QString& pagina);
