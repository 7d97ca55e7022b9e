/*
 * Builds the structure tool's window: four lists in a row above one button. A click opens the
 * database in the data folder, lists its table names, and writes their structure to
 * "PCaravela.est" beside the program, using Table1 on CLIENTES.DB. A failure leaves that file
 * unchanged and shows an error message.
 */
#include "structure_tool/UEstruturaTabelas.h"

#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

#include "core/EstruturaTabela.h"
#include "core/Programa.h"
#include "core/UMensagem.h"
#include "core/gui/Medidas.h"

TForm1::TForm1(QWidget* parent)
    : QWidget(parent), dtbsOffline(PastaDados()), Table1(dtbsOffline, QStringLiteral("CLIENTES.DB")) {
  setObjectName(QStringLiteral("Form1"));
  setWindowTitle(QStringLiteral("Form1"));
  auto* listas = new QHBoxLayout;
  lstbxTabelas = criaLista(QStringLiteral("lstbxTabelas"));
  lstbxCampos = criaLista(QStringLiteral("lstbxCampos"));
  lstbxIndices = criaLista(QStringLiteral("lstbxIndices"));
  lstbxIndicesCampos = criaLista(QStringLiteral("lstbxIndicesCampos"));
  for (QListWidget* lista : {lstbxTabelas, lstbxCampos, lstbxIndices, lstbxIndicesCampos}) listas->addWidget(lista);
  Button1 = new QPushButton(QStringLiteral("Button1"), this);
  Button1->setObjectName(QStringLiteral("Button1"));
  connect(Button1, &QPushButton::clicked, this, &TForm1::Button1Click);
  auto* coluna = new QVBoxLayout(this);
  coluna->addLayout(listas);
  coluna->addWidget(Button1, 0, Qt::AlignLeft);
}

TForm1::~TForm1() = default;

QString TForm1::PastaDados() {
  // Uses the "Dados" setting of "PMoldura" when one is configured, and otherwise the "Dados"
  // folder inside the program's folder.
  return Configuracao(QStringLiteral("PMoldura"), QStringLiteral("Dados"), PastaPrograma() + QStringLiteral("Dados"));
}

QListWidget* TForm1::criaLista(const QString& nome) {
  auto* lista = new QListWidget(this);
  lista->setObjectName(nome);
  return lista;
}

// The list of tables as wide as its longest name; the window grows with it, within its screen.
void TForm1::mostraNomesInteiros() {
  // The list's width is its widest name plus both frame edges plus a scroll bar. A 120-pixel name,
  // a 1-pixel frame and a 17-pixel bar give 139.
  lstbxTabelas->setMinimumWidth(lstbxTabelas->sizeHintForColumn(0) + 2 * lstbxTabelas->frameWidth() +
                                lstbxTabelas->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, lstbxTabelas));
  resize(LimitadoATela(*this, size().expandedTo(sizeHint())));
}

void TForm1::Button1Click() {
  try {
    // A second click reuses the open connection and lists the tables again.
    if (!dtbsOffline.connected()) dtbsOffline.open();
    const QStringList tabelas = dtbsOffline.tableNames();
    lstbxTabelas->clear();
    lstbxTabelas->addItems(tabelas);
    mostraNomesInteiros();
    const QString erro = GravaEstruturaTabelas(Table1, tabelas, PastaPrograma() + QStringLiteral("PCaravela.est"));
    // An empty error string means the file was written. Otherwise the error follows the fixed
    // first line.
    if (!erro.isEmpty())
      MostraMensagem(QStringLiteral("PMoldura"),
                     QStringLiteral("O arquivo PCaravela.est não foi alterado.\r") + erro, mtError,
                     mbOK);
  } catch (const std::exception& e) {
    // An exception from opening or reading the database ends up here, with its text read as UTF-8.
    MostraMensagem(QStringLiteral("PMoldura"), QString::fromUtf8(e.what()), mtError, mbOK);
  }
}
