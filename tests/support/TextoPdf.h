#pragma once
// A PDF file's text as `pdftotext -layout` reads it back, one entry per page.
#include <QString>
#include <QStringList>

QStringList PaginasPdf(const QString& arquivo);

// The page's lines that hold text, blanks trimmed and runs of blanks made one.
QStringList LinhasPagina(const QString& pagina);

// A field's text as printed: the first group of `padrao` on the first line that matches it, then,
// while that is only the start of `esperado`, what the lines below hold of the rest in whole
// words, where a wrapped field goes on beside the other fields of its line. Something else than
// `esperado` when the field is cut, runs into another or is missing.
QString TextoDoCampo(const QStringList& linhas, const QString& padrao, const QString& esperado);
