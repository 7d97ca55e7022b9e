#pragma once
// Archives as no well-behaved tool writes them: any entry names (with folders, differing only in
// case), any password per entry or none, or no entry at all.
#include <QByteArray>
#include <QList>
#include <QString>

struct EntradaZip {
  QString nome;
  QByteArray conteudo;
  QString senha = QStringLiteral("Y2FtaW5ob19kZV9mZXJyb192ZWxobzE3K2RhcnRlMA==");  // the packages' own
};

// Writes (replacing) the archive; a test failure when libzip refuses.
void GravaZip(const QString& caminho, const QList<EntradaZip>& entradas);
