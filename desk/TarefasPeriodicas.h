#pragma once
// The three unattended jobs of the main window's timer: the automatic transmission, the data
// cleanup and the backup, each at the interval of the system parameters since its stamp. A
// tick does nothing while the window is busy (a modal window, an edit, an import or a session):
// the next tick runs what is due.
#include <QDateTime>
#include <functional>

class DadosPrincipal;

class TarefasPeriodicas {
 public:
  // What the jobs ask of the window around them.
  class Janela {
   public:
    virtual ~Janela() = default;
    virtual bool Ocupada() = 0;  // a modal window, an import or a session
    virtual bool JanelaTransmissaoExiste() = 0;
    virtual bool TransmissaoHabilitada() = 0;  // btnTransmitir
    virtual void TransmiteAutomatico() = 0;    // the transmission without its window, to its end
    virtual void AtualizaPedidosNaJanela() = 0;
  };

  TarefasPeriodicas(DadosPrincipal& dados, Janela& janela);

  // The work of one tick; the window's timer stands still meanwhile.
  void TimerTimer();

  std::function<QDateTime()> Agora = [] { return QDateTime::currentDateTime(); };

 private:
  bool ocupada();
  bool vence(const char* intervalo, const char* ultima, double unidade, const QDateTime& agora);
  void gravaCarimbo(const char* campo, const QDateTime& quando);
  template <typename Tarefa>
  void protege(Tarefa tarefa);
  void transmissao();
  void limpeza();
  void backup();

  DadosPrincipal& dados_;
  Janela& janela_;
};
