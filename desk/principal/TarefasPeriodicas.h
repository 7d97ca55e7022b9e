#pragma once
// The three unattended jobs of the main window's timer: the automatic transmission, the data
// cleanup and the backup, each at the interval of the system parameters since its stamp. While a
// session or an import runs, a tick only renews the stamp of a transmission due (no second
// session); under a modal window or a row half edited only the backup runs; while a transaction
// is open nothing runs. What waits keeps its stamp, so the next tick runs it.
#include <QDateTime>
#include <functional>

#include "core/db/Conversoes.h"

class DadosPrincipal;

class TarefasPeriodicas {
 public:
  // What the jobs ask of the window around them.
  class Janela {
   public:
    virtual ~Janela() = default;
    virtual bool JanelaModalAberta() = 0;
    virtual bool TrabalhoEmCurso() = 0;  // a session or an import
    virtual bool JanelaTransmissaoExiste() = 0;
    virtual bool TransmissaoHabilitada() = 0;  // btnTransmitir
    virtual void TransmiteAutomatico() = 0;    // the transmission without its window, to its end
    virtual void AtualizaPedidosNaJanela() = 0;
  };

  TarefasPeriodicas(DadosPrincipal& dados, Janela& janela);

  // The work of one tick; the window's timer stands still meanwhile.
  void TimerTimer();

  std::function<QDateTime()> Agora = [] { return DataHoraAtual(); };

 private:
  bool linhaEmEdicao() const;
  bool vence(const char* intervalo, const char* ultima, double unidade, const QDateTime& agora);
  void gravaCarimbo(const char* campo, const QDateTime& quando);
  template <typename Tarefa>
  void protege(Tarefa tarefa);
  void transmissao(bool podeTransmitir);
  void limpeza();
  void backup();

  DadosPrincipal& dados_;
  Janela& janela_;
};
