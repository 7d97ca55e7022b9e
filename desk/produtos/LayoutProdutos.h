#pragma once
// The product grid's layout as the user edits it: the columns in display order, each shown or
// hidden, the first two fixed, saved whole as the section "LAYOUT" of the configuration file
// (a line "FIELD=S" or "FIELD=N" per column, in display order).
#include <QList>
#include <QString>
#include <QStringList>

class ArquivoIni;

// A column of the product grid, known by its identity whatever its position.
struct LinhaLayout {
  int coluna = 0;
  QString titulo;
  bool visivel = true;
  bool fixa = false;
  bool operator==(const LinhaLayout&) const = default;
};

class LayoutProdutos {
 public:
  // What the editor asks of the product grid.
  class Grade {
   public:
    virtual ~Grade() = default;
    // The columns in display order, with identity, title and visibility.
    virtual QList<LinhaLayout> ColunasLayout() const = 0;
    // Lays the columns out by the lines "FIELD=S|N", in display order, and applies the column
    // styles again.
    virtual void AplicaLayout(const QStringList& linhas) = 0;
  };

  static constexpr int ColunasFixas = 2;  // the description and the requested quantity

  explicit LayoutProdutos(Grade& grade);

  // The grid's columns, the fixed ones first and shown; a saved section that the grid could not
  // follow is told, and stays in the file until the next save.
  void FormCreate();
  const QList<LinhaLayout>& Linhas() const { return linhas_; }
  // Each answers the position of the line moved, or the one given when it cannot move.
  int SpeedButton1Click(int linha);  // up
  int SpeedButton3Click(int linha);  // down
  void Marca(int linha, bool visivel);  // a fixed line stays shown
  // Writes the section in one write of the file, then lays the grid out by it; a failure keeps
  // the old file and grid and is told. True when saved.
  bool SpeedButton2Click();
  int Resultado() const { return resultado_; }  // 1 once saved, else 2

  // The lines of the section as the file holds them for the grid's fields.
  static QStringList LinhasDaSecao(const QList<LinhaLayout>& linhas);
  // What of the file's section does not describe the grid: a second section, a line that is no
  // "FIELD=S|N" of a grid column, a column named twice.
  static QStringList Danos(const ArquivoIni& ini);

 private:
  void poeFixasNoInicio();

  Grade& grade_;
  QList<LinhaLayout> linhas_;
  int resultado_ = 2;
  bool fixasMovidas_ = false;
};
