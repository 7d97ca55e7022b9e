#pragma once
// The sibling programs that live in the program folder.
#include <QString>

struct EdicaoInstalador {
  QString letra;     // "C", "A", "R", or "X" when no edition is present
  QString programa;  // full path; empty when no edition is present
};

// The first installer edition present, looked for in the order C, A, R.
EdicaoInstalador EdicaoInstaladorPresente();
QString InstaladorPadrao();  // started when no edition can be
QString Atualizador();

// The record an update keeps in the data folder from before its first file changes until its
// package is gone; its first line names the package.
QString RegistroDaTroca(const QString& pastaDados);
// Whether a run left an update's swap unfinished in the data folder, and its package (empty when
// the record cannot be read or names no package that `PacoteDeAtualizacao` accepts).
bool TrocaPendente(const QString& pastaDados, QString& pacote);
// Whether a path names an update package where packages are received: "40_CAX*.ZIP" in the
// program folder's "Arquivos", by a plain name.
bool PacoteDeAtualizacao(const QString& caminho);
// What the desk and the updater say of a record of a swap that cannot be followed.
QString TextoTrocaDanificada(const QString& pastaDados);
