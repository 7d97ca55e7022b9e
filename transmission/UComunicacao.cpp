#include "transmission/UComunicacao.h"

#include <QCoreApplication>
#include <QPushButton>
#include <exception>

#include "core/AcessoBanco.h"
#include "transmission/EstadoTransmissao.h"
#include "transmission/TfrmComunicacao.h"

namespace {
EstadoTransmissao& estado() {
  static EstadoTransmissao e;
  return e;
}

// Set for the whole session: the window may be gone (closed during the session) while the
// session still runs, and no second session may start inside it.
bool sessaoAtiva = false;

QString comBarra(const QString& pasta) { return pasta.endsWith(u'/') ? pasta : pasta + u'/'; }

QStringList comandos(const QStringList* faturar, const QStringList* importar, const QStringList* devolucoes,
                     const QStringList& pedidos) {
  QStringList lista;
  if (!pedidos.isEmpty() && pedidos.first().section(u'=', 0, 0) == QLatin1String("INSTALACAO")) {
    lista = pedidos;
  } else {
    for (const QString& p : pedidos) lista << QStringLiteral("PEDIDO_ENORVA=") + p;
  }
  // Only the "=" between the store and the path separates; the path is kept whole.
  if (importar)
    for (QString item : *importar) lista << QStringLiteral("PEDIDO_IMPORTAR=") + item.replace(item.indexOf(u'='), 1, u'|');
  if (devolucoes)
    for (const QString& d : *devolucoes) lista << QStringLiteral("DEVOLUCAO=") + d;
  if (faturar)
    for (const QString& f : *faturar) lista << QStringLiteral("PEDIDO_FATURAR") + f;
  if (estado().comandosOrdenados) {
    lista.sort();
    lista.removeDuplicates();
  }
  return lista;
}

// After a failed session the window stays with "Fechar"; a hidden one is closed instead, so
// that it does not stand in the way of every later session (the failure is in the log).
void mantemAposFalha(TfrmComunicacao& janela) {
  SessaoTransmissao& sessao = janela.sessao();
  sessao.DesligaDiscagem();
  QCoreApplication::processEvents();
  if (janela.isVisible()) {
    janela.MostraFechar();
    // The user may have gone back to the main window meanwhile: the error must be seen.
    janela.raise();
    janela.activateWindow();
  } else {
    GravaLog(QStringLiteral("Transmissão automática terminada com erro"));
    janela.close();
  }
}

void entregaResumo(QStringList* faturar, QStringList* importar) {
  if (faturar) faturar->clear();
  if (!importar) return;
  importar->clear();
  if (estado().ResumoGerencial.isEmpty()) return;
  *importar << QStringLiteral("Arquivos do sistema gerencial:") << estado().ResumoGerencial + QStringLiteral("\r\n");
  estado().ResumoGerencial.clear();
}
}  // namespace

bool IniciaComunicacao(Database& Banco, const QString& Diretorio, const QString& DiretorioArquivos,
                       QStringList* PedidosFaturar, QStringList* PedidosImportar, QStringList* Devolucoes,
                       const QStringList& Pedidos, bool PermaneceConectado, bool ExibeJanela, bool FechaEmErro,
                       const QDateTime& AtualizacaoPrecos) {
  Q_UNUSED(Diretorio);  // the busy indicator needs no file beside the program
  if (frmComunicacao) {
    frmComunicacao->show();
    frmComunicacao->raise();
    return true;
  }
  if (sessaoAtiva) return true;
  estado().InstalacaoEnviada = false;
  estado().ComandosTransmissao = comandos(PedidosFaturar, PedidosImportar, Devolucoes, Pedidos);

  auto* janela = new TfrmComunicacao(Banco, estado());
  frmComunicacao = janela;
  janela->sessao().PermaneceConectado = PermaneceConectado;
  janela->sessao().DiretorioArquivos = comBarra(DiretorioArquivos);
  janela->sessao().AtualizacaoPrecos = AtualizacaoPrecos;
  if (ExibeJanela) janela->show();

  sessaoAtiva = true;
  std::exception_ptr falha;
  QString erro;
  try {
    erro = janela->Executa();
  } catch (...) {
    falha = std::current_exception();
  }
  sessaoAtiva = false;

  if (janela->fechada())
    janela->deleteLater();
  else if (erro.isEmpty() && !falha)
    janela->close();
  else if (falha && FechaEmErro)
    janela->close();
  else
    mantemAposFalha(*janela);

  entregaResumo(PedidosFaturar, PedidosImportar);
  estado().comandosOrdenados = true;
  if (falha) std::rethrow_exception(falha);
  return true;
}

bool InstalacaoEnviada() { return estado().InstalacaoEnviada; }
