/*
 * Builds the order-file picker and passes every store change and the OK to ListaPedidos, which
 * holds the two lists. On each store change, the checked names of both lists are first read off
 * the screen and handed over, and the lists are then rebuilt from the view that comes back, so
 * checks survive moving between stores. SelecionaArquivosPedidos copies the lists out only after
 * OK, once spdbtnOKClick has folded in the store on screen.
 */
#include "desk/envio/TfrmPedidoTransmitir.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/AcessoBanco.h"
#include "core/UMensagem.h"
#include "core/gui/Ajuda.h"
#include "core/gui/JanelaAtiva.h"
#include "desk/comum/CaixaDeLojas.h"
#include "desk/comum/Controles.h"

namespace {
// Collects the text of each checked row; a row's text is the file name it was filled with.
QStringList marcados(const QListWidget* lista) {
  QStringList nomes;
  for (int i = 0; i < lista->count(); ++i)
    if (lista->item(i)->checkState() == Qt::Checked) nomes << lista->item(i)->text();
  return nomes;
}

// Rebuilds the list with one checkable row per file; value() returns false past the end of marcas,
// so a missing flag leaves its row unchecked.
void preenche(QListWidget* lista, const QStringList& arquivos, const QList<bool>& marcas) {
  lista->clear();
  for (int i = 0; i < arquivos.size(); ++i) {
    auto* item = new QListWidgetItem(arquivos[i], lista);
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    item->setCheckState(marcas.value(i) ? Qt::Checked : Qt::Unchecked);
  }
}
}  // namespace

TfrmPedidoTransmitir::TfrmPedidoTransmitir(Database& banco, const QList<EntradaLoja>& lojas, int lojaAtual,
                                           const QStringList& PedidosFaturar, const QStringList& PedidosImportar)
    : regras_(banco, PedidosFaturar, PedidosImportar) {
  setObjectName(QStringLiteral("frmPedidoTransmitir"));
  setWindowTitle(QStringLiteral("Pedidos para transmitir / importar"));
  DefineContextoAjuda(this, 5170);
  criaControles();
  // Each store's code goes into the item data, which cmbxClienteChange reads back.
  for (const EntradaLoja& loja : lojas) cmbxCliente->addItem(loja.texto, loja.codigo);
  // A lojaAtual not in the list makes findData give -1, and the picker starts on the first store.
  cmbxCliente->setCurrentIndex(qMax(0, cmbxCliente->findData(lojaAtual)));
  // A failed open is reported but the window still opens; with the table closed, every store shows
  // an empty view.
  try {
    regras_.Abre();
  } catch (const std::exception&) {
    FalhaAberturaBanco();
  }
  // The signal is connected only after the combo is filled and positioned, so the calls above do
  // not fire it; the first fill is called directly.
  cmbxClienteChange();
  connect(cmbxCliente, &QComboBox::currentIndexChanged, this, &TfrmPedidoTransmitir::cmbxClienteChange);
}

TfrmPedidoTransmitir::~TfrmPedidoTransmitir() { regras_.Fecha(); }

QWidget* TfrmPedidoTransmitir::criaLista(const QString& titulo, const char* nome, QListWidget*& lista) {
  auto* grupo = new QGroupBox(titulo, this);
  auto* layout = new QVBoxLayout(grupo);
  lista = nomeia(new QListWidget(grupo), nome);
  layout->addWidget(lista);
  return grupo;
}

void TfrmPedidoTransmitir::criaControles() {
  auto* layout = new QVBoxLayout(this);
  auto* loja = new QHBoxLayout();
  loja->addWidget(new QLabel(QStringLiteral("Loja"), this));
  cmbxCliente = nomeia(new CaixaDeLojas(this), "cmbxCliente");
  loja->addWidget(cmbxCliente, 1);
  layout->addLayout(loja);
  auto* pasta = new QHBoxLayout();
  pasta->addWidget(new QLabel(QStringLiteral("Pasta"), this));
  DBEdit1 = nomeia(new QLineEdit(this), "DBEdit1");
  DBEdit1->setEnabled(false);
  pasta->addWidget(DBEdit1, 1);
  layout->addLayout(pasta);
  auto* listas = new QHBoxLayout();
  listas->addWidget(criaLista(QStringLiteral("Pedidos a faturar na NORVA"), "chcklstbxPedidosEnviar", chcklstbxPedidosEnviar));
  listas->addWidget(
      criaLista(QStringLiteral("Pedidos a importar no e-NORVA"), "chcklstbxPedidosImportar", chcklstbxPedidosImportar));
  layout->addLayout(listas, 1);
  auto* botoes = new QHBoxLayout();
  botoes->addStretch(1);
  spdbtnOK = botaoPlano(this, "spdbtnOK", QStringLiteral("OK"));
  connect(spdbtnOK, &QToolButton::clicked, this, &TfrmPedidoTransmitir::spdbtnOKClick);
  botoes->addWidget(spdbtnOK);
  spdbtnCancelar = botaoPlano(this, "spdbtnCancelar", QStringLiteral("Fecha&r"));
  connect(spdbtnCancelar, &QToolButton::clicked, this, &TfrmPedidoTransmitir::spdbtnCancelarClick);
  botoes->addWidget(spdbtnCancelar);
  layout->addLayout(botoes);
  resize(640, 420);
}

void TfrmPedidoTransmitir::cmbxClienteChange() {
  // An empty store list gives index -1, and nothing is read or shown.
  if (cmbxCliente->currentIndex() < 0) return;
  const ListaPedidos::Vista vista = regras_.cmbxClienteChange(
      cmbxCliente->currentData().toInt(), marcados(chcklstbxPedidosEnviar), marcados(chcklstbxPedidosImportar));
  DBEdit1->setText(vista.pasta);
  preenche(chcklstbxPedidosEnviar, vista.arquivos, vista.faturar);
  preenche(chcklstbxPedidosImportar, vista.arquivos, vista.importar);
}

// The checks of the store on screen are kept before the lists are handed back.
void TfrmPedidoTransmitir::spdbtnOKClick() {
  regras_.Guarda(marcados(chcklstbxPedidosEnviar), marcados(chcklstbxPedidosImportar));
  done(mrOk);
}

void TfrmPedidoTransmitir::spdbtnCancelarClick() { done(mrCancel); }

void SelecionaArquivosPedidos(Database& banco, const QList<EntradaLoja>& lojas, int lojaAtual, QStringList& PedidosFaturar,
                              QStringList& PedidosImportar) {
  // Any exception, including one thrown from the constructor, ends the picker and leaves both
  // lists unchanged.
  try {
    TfrmPedidoTransmitir janela(banco, lojas, lojaAtual, PedidosFaturar, PedidosImportar);
    if (ExibeModal(janela) != mrOk) return;
    PedidosFaturar = janela.Escolhas().Faturar();
    PedidosImportar = janela.Escolhas().Importar();
  } catch (const std::exception&) {
  }
}
