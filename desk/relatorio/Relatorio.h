#pragma once
// A band report laid out on pages, without drawing it: the page header on every page, the current
// group's continuation band under it, a new page per group, details that move whole to the next
// page when they do not fit, and the summary at the end. A report without any band still gives one
// page with its header. Every band is laid out with its texts fitted to their columns, so a band
// may take more lines than it was given.
#include <QDate>
#include <QList>
#include <QString>
#include <functional>

#include "desk/relatorio/Banda.h"

class DataSet;

class Relatorio {
 public:
  // A4 portrait, 10 mm margins, lines of 4,5 mm.
  static constexpr double AlturaLinhaMm = 4.5;
  static constexpr int LinhasPorPagina = 61;

  explicit Relatorio(QString titulo, int linhasPorPagina = LinhasPorPagina);

  const QString& titulo() const { return titulo_; }
  QDate data() const { return data_; }  // the day the report was made, for its headers

  // The preview opens with the whole page in view; otherwise the page as wide as the window.
  bool paginaInteira = false;

  // The page header, built for each page from its number (from 1).
  std::function<Banda(int pagina)> cabecalho;

  // A group starts a new page; its continuation band prints at the top of each of its pages, and
  // its own band only when it has no continuation band.
  void iniciaGrupo(const Banda& grupo, const Banda& continuacao);
  void detalhe(const Banda& banda);
  // Prints the bands of each row of the data set, the rows numbered from 1; a data set without
  // rows still prints them once, of blank values, numbered 0.
  void detalhes(DataSet& dados, const std::function<void(int numero)>& imprime);
  void sumario(const Banda& banda);

  // Each page as its lines from the top; a line without cells is a blank line.
  const QList<QList<LinhaRelatorio>>& paginas();

 private:
  void novaPagina();
  void coloca(const Banda& banda);
  int livres() const;
  bool noTopo() const;  // nothing but the page's headers on it

  QString titulo_;
  QDate data_;
  int linhasPorPagina_;
  QList<QList<LinhaRelatorio>> paginas_;
  Banda continuacao_;
  int topo_ = 0;  // lines of headers on the current page
};
