#pragma once
// Transmitting and importing from the main window without the window: the transmission of the
// marked orders, the import of the received packages and what it brings up to date, the click on
// the status bar's activity panel, and the window's one busy flag that keeps these jobs and the
// timer's from starting inside one another.
#include <QString>

#include "core/importacao/ImportaPacotes.h"

class DadosPrincipal;

class TransmissaoPrincipal {
 public:
  // What the jobs ask of the window around them.
  class Janela {
   public:
    virtual ~Janela() = default;
    virtual bool JanelaTransmissaoExiste() = 0;
    virtual void MostraJanelaTransmissao() = 0;
    virtual void FechaJanelaTransmissao() = 0;  // stops the session that runs in it
    virtual void MostraAtividade(const QString& texto) = 0;  // status panel 1
    virtual void HabilitaTransmitir(bool habilitado) = 0;
    virtual bool PermaneceConectado() = 0;
    virtual void RepintaPedidos() = 0;
    virtual void Reinicia() = 0;  // the window's start-up again
    // The import driver over the progress window, shown for a manual run; the error text.
    virtual QString ImportaPacotes(bool mostraProgresso, AlteracoesImportacao& alteracoes) = 0;
    virtual void MostraMensagensAtualizacao(const QString& mensagens) = 0;
    virtual void AtualizaPedidosNaJanela() = 0;  // grids and the current order after the order tables moved
    virtual void RecarregaProdutos() = 0;
    virtual void SelecionaPrimeiraLoja() = 0;  // refills the store list and switches to its first entry
    virtual void MostraAtualizacaoPrecos(const QString& texto) = 0;
    virtual void AbreMensagens() = 0;  // the messages to and from the distributor
  };

  TransmissaoPrincipal(DadosPrincipal& dados, Janela& janela);

  // Manual: started by the user (the window shows the session and the import's outcome).
  void btnTransmitirClick(bool manual);
  void mnArqAtualizacoesClick(bool manual);
  void stsbrStatusMouseDown(bool noPainelAtividade);

  // A transmission or an import under way.
  bool Ocupada() const { return ocupada_; }
  // The desk closes once the job under way returns: a session stops as when its window is
  // closed, and what is left (the import after the session, the import's messages) waits for
  // the next run.
  void Interrompe();

 private:
  void transmite(bool manual);
  void importa(bool manual);
  void mostraResultado(const QString& erros);
  void atualizaPedidos(bool alterados);
  void atualizaDemais(const AlteracoesImportacao& alteracoes);

  DadosPrincipal& dados_;
  Janela& janela_;
  bool ocupada_ = false;
  bool interrompida_ = false;
};
