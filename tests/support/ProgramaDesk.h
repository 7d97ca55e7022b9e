#pragma once
// A program folder of the order desk in a temporary folder: the installed data folder "Dados"
// holding one store of branch 1001 in RJ with one product, and the structure file. The first
// one is laid out once per test program; each fixture copies it.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include "tests/support/QtPrint.h"

class ProgramaDesk {
 public:
  static constexpr int Filial = 1001;
  static constexpr int Loja = 1234;

  ProgramaDesk();  // points the program folder here; clears flags and message answers
  ~ProgramaDesk();

  QString pasta() const { return dir_.path() + '/'; }
  QString dados() const { return pasta() + QStringLiteral("Dados/"); }

  // The installed data folder, with the store, as it was laid out.
  static QString modelo();
  void copiaDados(const QString& destino) const;

  void escreve(const QString& arquivo, const QByteArray& conteudo) const;  // relative to pasta()
  QStringList linhas(const QString& arquivo) const;                        // split on CR LF
  bool existe(const QString& arquivo) const;
  void danifica(const QString& arquivo) const;  // bytes that are no table
  // An installer edition that lays out a data folder at `destino` and names it in the
  // configuration file, as the installer does.
  void instaladorQueConfigura(const QString& destino) const;

  // DESCRICAO of every line of the occurrence log of the data folder.
  QStringList log(const QString& pastaDados = {}) const;
  // Rows of a table of the data folder.
  int linhasDaTabela(const QString& tabela, const QString& pastaDados = {}) const;

 private:
  QTemporaryDir dir_;
};
