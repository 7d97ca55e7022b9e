/*
 * Runs the main window's transmission and import jobs against the shared DadosPrincipal data,
 * asking the window for everything visible through the Janela interface. A transmission runs a
 * communication session and then, unless the desk is closing, imports the received packages; a
 * menu import runs only the import. The import reads what changed from AlteracoesImportacao and
 * refreshes only the affected tables, promotions and window parts. ocupada_ is raised by an
 * Ocupacao guard for the whole job and restored on any exit. interrompida_, once set by
 * Interrompe, blocks new jobs and cuts a transmission short after its session.
 */
#include "desk/envio/TransmissaoPrincipal.h"

#include <QCoreApplication>
#include <utility>

#include "core/Consultas.h"
#include "core/Pacotes.h"
#include "core/Programa.h"
#include "core/Sistema.h"
#include "core/UMensagem.h"
#include "desk/comum/DadosPrincipal.h"
#include "desk/comum/ListaLojas.h"
#include "transmission/UComunicacao.h"

namespace {
const QString NovasMensagensTexto = QStringLiteral("Existem novas mensagens");

// The busy flag is down again however the job ends.
class Ocupacao {
 public:
  // std::exchange saves the old value and raises the flag in one step; the destructor puts back
  // that old value, not false.
  explicit Ocupacao(bool& flag) : flag_(flag), antes_(std::exchange(flag, true)) {}
  ~Ocupacao() { flag_ = antes_; }

 private:
  bool& flag_;
  bool antes_;
};

// Opens the table if needed, then refreshes it. rele, below, refreshes only tables already open
// and leaves closed ones closed.
void abreERele(Table& t) {
  if (!t.active()) t.open();
  t.refresh();
}

void rele(Table& t) {
  if (t.active()) t.refresh();
}
}  // namespace

TransmissaoPrincipal::TransmissaoPrincipal(DadosPrincipal& dados, Janela& janela) : dados_(dados), janela_(janela) {}

// One session at a time: while one runs, or while an import runs, the request only brings up
// the session's window. Nothing starts once the desk is closing.
void TransmissaoPrincipal::btnTransmitirClick(bool manual) {
  // This check comes before the busy check, so a request made during a session still brings its
  // window forward.
  if (janela_.JanelaTransmissaoExiste()) {
    janela_.MostraJanelaTransmissao();
    return;
  }
  if (ocupada_ || interrompida_) return;
  Table& clientes = dados_.tblCLIENTES;
  // With no stores, it runs the installer and restarts the window instead of transmitting.
  if (!clientes.active() || clientes.isEmpty()) {
    ExecutaInstalador(QStringLiteral("Cadastro de lojas"),
                      QStringLiteral("Não há loja cadastrada no sistema!\rExecute a configuração a partir da próxima janela!"));
    janela_.Reinicia();
    return;
  }
  // The guard lasts until the function returns, so the flag covers transmite and any exception it
  // throws.
  Ocupacao ocupacao(ocupada_);
  transmite(manual);
}

void TransmissaoPrincipal::transmite(bool manual) {
  janela_.MostraAtividade(QStringLiteral("Enviando e recebendo...."));
  // Lets the status text paint before the session starts.
  QCoreApplication::processEvents();
  // A null price-update date is passed as an invalid QDateTime.
  const Field& precos = dados_.tblCLIENTES.fieldByName(QStringLiteral("ATUALIZACAO_PRECOS"));
  IniciaComunicacao(dados_.dtbsOffLine, PastaPrograma(), PastaPrograma() + QStringLiteral("Arquivos/"),
                    &dados_.PedidosFaturar, &dados_.PedidosImportar, nullptr, dados_.PedidosMarcados,
                    janela_.PermaneceConectado(), manual, true, precos.isNull() ? QDateTime() : precos.asDateTime());
  janela_.MostraAtividade({});
  QCoreApplication::processEvents();
  // The packages received stay in the work folder.
  if (interrompida_) return;

  // The session recorded in each order what it sent.
  dados_.PedidosMarcados.clear();
  // importa catches its own errors, so this catch mainly covers RepintaPedidos; it re-enables the
  // button and rethrows.
  janela_.HabilitaTransmitir(false);
  try {
    importa(manual);
    janela_.RepintaPedidos();
  } catch (...) {
    janela_.HabilitaTransmitir(true);
    throw;
  }
  janela_.HabilitaTransmitir(true);
  // The order lists are cleared only after a completed import; on an exception they stay as they
  // were.
  dados_.PedidosFaturar.clear();
  dados_.PedidosImportar.clear();
  // NovasMensagens stays true until the user clicks the panel, so the notice comes back here even
  // for messages from an earlier run.
  if (dados_.NovasMensagens) janela_.MostraAtividade(NovasMensagensTexto);
}

void TransmissaoPrincipal::Interrompe() {
  // The flag is set first, so transmite, on its return from the closed session, sees it and skips
  // the import.
  interrompida_ = true;
  janela_.FechaJanelaTransmissao();
}

void TransmissaoPrincipal::mnArqAtualizacoesClick(bool manual) {
  // Same guard as btnTransmitirClick, but without the window and store checks.
  if (ocupada_ || interrompida_) return;
  Ocupacao ocupacao(ocupada_);
  importa(manual);
}

// Errors of the import and its follow-up are not reported beyond the import's own text.
void TransmissaoPrincipal::importa(bool manual) {
  // The catch-all below swallows every error, so the button is always enabled again at the end.
  janela_.HabilitaTransmitir(false);
  try {
    AlteracoesImportacao alteracoes;
    janela_.MostraAtividade(QStringLiteral("Atualizando arquivos..."));
    const QString erros = janela_.ImportaPacotes(manual, alteracoes);
    janela_.MostraAtividade({});
    // Replaced on each run, so flags from an earlier import do not linger.
    dados_.Alterados = {alteracoes.Lojas, alteracoes.Pedidos, alteracoes.Produtos, alteracoes.Promocoes,
                        alteracoes.Mensagens};
    // Told before any follow-up that may fail: the messages are in their table whatever follows.
    if (alteracoes.Mensagens) {
      dados_.NovasMensagens = true;
      janela_.MostraAtividade(NovasMensagensTexto);
    }
    // The outcome is shown only for a manual run and not while the desk is closing.
    if (manual && !interrompida_) mostraResultado(erros);
    atualizaPedidos(alteracoes.Pedidos);
    // Each follow-up goes by what the driver says changed: one rejected package does not hide
    // what the others brought.
    atualizaDemais(alteracoes);
  } catch (...) {
  }
  janela_.HabilitaTransmitir(true);
}

void TransmissaoPrincipal::mostraResultado(const QString& erros) {
  // Empty text shows nothing. Any other text except NenhumArquivoRecebido goes to the window's
  // update view. That one is shown as information, with each entry of PedidosImportar on its own
  // line.
  if (erros.isEmpty()) return;
  if (erros != NenhumArquivoRecebido) {
    janela_.MostraMensagensAtualizacao(erros);
    return;
  }
  QString texto = erros;
  if (!dados_.PedidosImportar.isEmpty()) texto += '\r' + dados_.PedidosImportar.join('\r');
  MostraMensagem(QStringLiteral("Atualização de arquivos"), texto, mtInformation, mbOK);
}

void TransmissaoPrincipal::atualizaPedidos(bool alterados) {
  // When orders changed, only tables already open are refreshed. Otherwise all three are opened,
  // and only status and orders are refreshed.
  if (alterados) {
    for (Table* t : {&dados_.tblPEDIDOS_DE_VENDA, &dados_.tblITENS_DOS_PEDIDOS_DE_VENDA, &dados_.tblSTATUS_EM_PEDIDOS})
      rele(*t);
  } else {
    for (Table* t : {&dados_.tblSTATUS_EM_PEDIDOS, &dados_.tblITENS_DOS_PEDIDOS_DE_VENDA, &dados_.tblPEDIDOS_DE_VENDA})
      if (!t->active()) t->open();
    rele(dados_.tblSTATUS_EM_PEDIDOS);
    rele(dados_.tblPEDIDOS_DE_VENDA);
  }
  janela_.AtualizaPedidosNaJanela();
}

void TransmissaoPrincipal::atualizaDemais(const AlteracoesImportacao& alteracoes) {
  if (alteracoes.Produtos) {
    rele(dados_.tblPRODUTOS);
    janela_.RecarregaProdutos();
  }
  if (alteracoes.Promocoes) abreERele(dados_.tblPROMOCOES);
  if (alteracoes.Lojas) janela_.SelecionaPrimeiraLoja();
  Table& clientes = dados_.tblCLIENTES;
  // Re-read when products changed, so the price-update date read next reflects the import.
  if (alteracoes.Produtos) rele(clientes);
  const Field& precos = clientes.fieldByName(QStringLiteral("ATUALIZACAO_PRECOS"));
  // A null date shows that the product list is not loaded.
  janela_.MostraAtualizacaoPrecos(precos.isNull() ? QStringLiteral("Cadastro de produtos não carregado")
                                                  : ListaLojas::TextoAtualizacaoPrecos(precos.asDateTime()));
  if (alteracoes.Promocoes) {
    // Both lists are emptied before the reload so that no ended promotion stays. The store code is
    // text; a non-numeric code converts to 0.
    dados_.PromocoesAtivas.clear();
    dados_.ItensEmPromocao.clear();
    for (Table* t : {&dados_.tblPROMOCOES, &dados_.tblITENS_PROMOCAO})
      if (!t->active()) t->open();
    CarregaPromocoesVigentes(dados_.dtbsOffLine, dados_.ItensEmPromocao, dados_.PromocoesAtivas,
                             dados_.CodigoLojaAtual.toDouble());
  }
}

void TransmissaoPrincipal::stsbrStatusMouseDown(bool noPainelAtividade) {
  // Clicks outside the activity panel are ignored.
  if (!noPainelAtividade) return;
  // The new-messages notice comes first. The flag and text are cleared before opening, so a second
  // click brings up the session window instead.
  if (dados_.NovasMensagens) {
    janela_.MostraAtividade({});
    dados_.NovasMensagens = false;
    janela_.AbreMensagens();
  } else if (janela_.JanelaTransmissaoExiste()) {
    janela_.MostraJanelaTransmissao();
  }
}
