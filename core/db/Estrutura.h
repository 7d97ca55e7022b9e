#pragma once
// Definitions of a table as the data model, the structure file and the engine share them.
#include <QList>
#include <QString>
#include <cstdint>

// Type codes are the structure file's own: the same code means the same type everywhere.
enum class TipoCampo : uint8_t {
  Nenhum = 0,
  Texto = 1,
  Curto = 2,
  Inteiro = 3,
  Logico = 5,
  Numero = 6,
  Moeda = 7,
  Bcd = 8,
  Data = 9,
  Hora = 10,
  DataHora = 11,
  Bytes = 12,
  AutoIncremento = 14,
  Blob = 15,
  Memo = 16,
  Grafico = 17,
  MemoFormatado = 18,
  Ole = 19,
};

struct DefinicaoCampo {
  QString nome;
  TipoCampo tipo = TipoCampo::Nenhum;
  int tamanho = 0;  // text: characters; memo: bytes kept in the row; 0 for fixed-size types
  bool obrigatorio = false;
  bool operator==(const DefinicaoCampo&) const = default;
};

// Index option bits as the structure file stores them.
enum OpcaoIndice : uint8_t {
  ixPrimario = 1,
  ixUnico = 2,
  ixDescendente = 4,
  ixSemCaixa = 8,
  ixExpressao = 16,
  ixNaoMantido = 32,
};

struct DefinicaoIndice {
  QString nome;    // empty for the primary index
  QString campos;  // field names separated by ";"
  uint8_t opcoes = 0;
  bool primario() const { return opcoes & ixPrimario; }
  QStringList listaCampos() const;
  bool operator==(const DefinicaoIndice&) const = default;
};

struct DefinicaoTabela {
  QString nome;  // without extension
  QList<DefinicaoCampo> campos;
  QList<DefinicaoIndice> indices;  // the primary index first, when there is one
  const DefinicaoCampo* campo(const QString& nome) const;
  bool operator==(const DefinicaoTabela&) const = default;
};

bool tipoTexto(TipoCampo t);
bool tipoDataHora(TipoCampo t);
