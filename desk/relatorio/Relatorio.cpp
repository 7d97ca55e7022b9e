#include "desk/relatorio/Relatorio.h"

#include "core/db/DataSet.h"
#include "desk/relatorio/AjusteTexto.h"

Relatorio::Relatorio(QString titulo, int linhasPorPagina)
    : titulo_(std::move(titulo)), data_(QDate::currentDate()), linhasPorPagina_(linhasPorPagina) {}

void Relatorio::iniciaGrupo(const Banda& grupo, const Banda& continuacao) {
  continuacao_ = AjustaBanda(continuacao);
  novaPagina();
  // The continuation band at the top of the page stands for the group's own band.
  if (continuacao_.linhas.isEmpty()) coloca(grupo);
}

void Relatorio::detalhe(const Banda& banda) { coloca(banda); }

void Relatorio::detalhes(DataSet& dados, const std::function<void(int numero)>& imprime) {
  if (dados.isEmpty()) {
    imprime(0);
    return;
  }
  int numero = 0;
  for (dados.first(); !dados.eof(); dados.next()) imprime(++numero);
}

void Relatorio::sumario(const Banda& banda) { coloca(banda); }

const QList<QList<LinhaRelatorio>>& Relatorio::paginas() {
  if (paginas_.isEmpty()) novaPagina();
  return paginas_;
}

void Relatorio::novaPagina() {
  paginas_.append(QList<LinhaRelatorio>());
  if (cabecalho) paginas_.last() << AjustaBanda(cabecalho(int(paginas_.size()))).linhas;
  paginas_.last() << continuacao_.linhas;
  topo_ = int(paginas_.last().size());
}

int Relatorio::livres() const { return linhasPorPagina_ - int(paginas_.last().size()); }

bool Relatorio::noTopo() const { return paginas_.last().size() == topo_; }

// A band taller than a page goes on where the page ends; under headers that fill a page it
// overflows rather than asking for pages without end.
void Relatorio::coloca(const Banda& dada) {
  const Banda banda = AjustaBanda(dada);
  if (paginas_.isEmpty() || (livres() < banda.linhas.size() && !noTopo())) novaPagina();
  for (const LinhaRelatorio& linha : banda.linhas) {
    if (livres() <= 0 && !noTopo()) novaPagina();
    paginas_.last() << linha;
  }
}
