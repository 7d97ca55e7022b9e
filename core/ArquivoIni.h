#pragma once
// An ini file as the system's files are written: the lines keep their order, a key may repeat
// (the first one answers a lookup), the first line may be a bare text (the desk's data folder)
// and lines before any section belong to the section "". Section and key names are matched
// without regard to case; keys and values are read trimmed.
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

class ArquivoIni {
 public:
  struct Entrada {
    QString chave, valor;
  };

  ArquivoIni() = default;
  explicit ArquivoIni(const QStringList& linhas) : linhas_(linhas) {}

  // Reads the file (UTF-8, or Windows-1252 when it is not UTF-8); false, and nothing read, when
  // it cannot be opened.
  bool carrega(const QString& caminho);
  // Writes every line ending in CR LF, replacing the file whole; false when it cannot be written.
  bool grava(const QString& caminho) const;

  const QStringList& linhas() const { return linhas_; }
  QString primeiraLinha() const { return linhas_.value(0); }
  // Replaces the first line, or goes before it when the file starts with a section.
  void definePrimeiraLinha(const QString& texto);

  QStringList secoes() const;
  bool existeSecao(const QString& secao) const;
  // The section's "key=value" lines in file order, repeated keys included.
  QList<Entrada> entradas(const QString& secao) const;
  // The first value of the key in the section; `padrao` when there is none.
  QString valor(const QString& secao, const QString& chave, const QString& padrao = {}) const;
  // Changes the first line of the key, or adds one at the section's end (the section is added at
  // the file's end when missing).
  void defineValor(const QString& secao, const QString& chave, const QString& valor);
  // Removes the section's header and lines.
  void apagaSecao(const QString& secao);

  // A "key=value" line read as one; comments and section headers are none.
  static std::optional<Entrada> entrada(const QString& linha);
  // The name between the brackets of a section header.
  static std::optional<QString> secao(const QString& linha);

 private:
  // Lines [inicio, fim) of a section's body, `cabecalho` its header line (-1 for the section "").
  struct Faixa {
    int cabecalho, inicio, fim;
  };
  std::optional<Faixa> faixa(const QString& secao) const;

  QStringList linhas_;
};
