/*
 * The transmission dialog builds its widgets, owns the session it runs, and serves as that
 * session's Janela, receiving its lines, file names, progress and busy state. Executa runs the
 * session while executando_ is set, so a closeEvent that arrives during the run only marks the
 * window closed and leaves freeing it to the caller. The global frmComunicacao is cleared both on
 * close and in the destructor. After a failure, MostraFechar turns the stop button into a close
 * button.
 */
#include "transmission/TfrmComunicacao.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>
#include <limits>

#include "core/gui/Ajuda.h"
#include "core/gui/Medidas.h"

TfrmComunicacao* frmComunicacao = nullptr;

TfrmComunicacao::TfrmComunicacao(Database& banco, EstadoTransmissao& estado)
    : QDialog(nullptr, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowSystemMenuHint |
                           Qt::WindowCloseButtonHint),
      Animate1(new QProgressBar(this)),
      Memo1(new QPlainTextEdit(this)),
      lstbxAcoes(new QListWidget(this)),
      stctxtArquivo(new QLabel(this)),
      ProgressBar1(new QProgressBar(this)),
      spdbtnParar(new QPushButton(QStringLiteral("Parar"), this)),
      sessao_(banco, *this, estado) {
  setObjectName(QStringLiteral("frmComunicacao"));
  setWindowTitle(QStringLiteral("Comunicação de dados"));
  DefineContextoAjuda(this, 5040);
  setFixedSize(TamanhoEmPixels(fontMetrics(), {406, 246}));
  Animate1->setObjectName(QStringLiteral("Animate1"));
  Animate1->setTextVisible(false);
  // A range of 0 to 1 keeps the bar still; Anima switches it to 0 to 0, which Qt shows as a busy
  // indicator.
  Animate1->setRange(0, 1);
  Memo1->setObjectName(QStringLiteral("Memo1"));
  Memo1->setReadOnly(true);
  Memo1->setLineWrapMode(QPlainTextEdit::NoWrap);
  lstbxAcoes->setObjectName(QStringLiteral("lstbxAcoes"));
  lstbxAcoes->hide();
  stctxtArquivo->setObjectName(QStringLiteral("stctxtArquivo"));
  stctxtArquivo->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  stctxtArquivo->setAlignment(Qt::AlignCenter);
  ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
  ProgressBar1->setTextVisible(false);
  spdbtnParar->setObjectName(QStringLiteral("spdbtnParar"));

  auto* rodape = new QHBoxLayout;
  rodape->addWidget(ProgressBar1, 1);
  rodape->addWidget(spdbtnParar);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(Animate1);
  layout->addWidget(Memo1, 1);
  layout->addWidget(stctxtArquivo);
  layout->addLayout(rodape);
  connect(spdbtnParar, &QPushButton::clicked, this, &TfrmComunicacao::spdbtnPararClick);
}

TfrmComunicacao::~TfrmComunicacao() {
  // The global is cleared only while it still points here, so a newer window stored in it is kept.
  if (frmComunicacao == this) frmComunicacao = nullptr;
}

void TfrmComunicacao::AdicionaLinha(const QString& texto) {
  // An empty first line leaves the document empty, and the next append would take its place.
  if (linhas_ > 0 && Memo1->document()->isEmpty())
    Memo1->setPlainText(u'\n' + texto);
  else
    Memo1->appendPlainText(texto);
  // linhas_ also counts empty lines, which the document alone cannot tell apart from an empty
  // memo.
  ++linhas_;
}

void TfrmComunicacao::MostraArquivo(const QString& nome) { stctxtArquivo->setText(nome); }

void TfrmComunicacao::MostraProgresso(qint64 posicao, qint64 maximo) {
  // A transfer of unknown size (a listing, a file that is not there) shows an empty bar: a
  // maximum of 0 would make the bar busy, and it would stay busy after the session.
  if (maximo <= 0) {
    ProgressBar1->setRange(0, 1);
    ProgressBar1->setValue(0);
    return;
  }
  // The bar counts in ints; large files are shown in kilobytes.
  const int escala = maximo > std::numeric_limits<int>::max() ? 1024 : 1;
  // Example: a maximum of 3 GiB exceeds INT_MAX, so the bar's maximum becomes 3,145,728 and a
  // position of 1 GiB shows as 1,048,576; the position is capped at the maximum first.
  ProgressBar1->setMaximum(int(maximo / escala));
  ProgressBar1->setValue(int(std::min(posicao, maximo) / escala));
}

void TfrmComunicacao::HabilitaParar(bool habilitado) { spdbtnParar->setEnabled(habilitado); }

void TfrmComunicacao::Anima(bool animando) { Animate1->setRange(0, animando ? 0 : 1); }

void TfrmComunicacao::spdbtnPararClick() { sessao_.Para(); }

void TfrmComunicacao::FecharClick() { close(); }

void TfrmComunicacao::MostraFechar() {
  spdbtnParar->setEnabled(true);
  spdbtnParar->setText(QStringLiteral("Fechar"));
  // The old slot is disconnected first; otherwise one click would both stop the session and close
  // the window.
  disconnect(spdbtnParar, &QPushButton::clicked, this, &TfrmComunicacao::spdbtnPararClick);
  connect(spdbtnParar, &QPushButton::clicked, this, &TfrmComunicacao::FecharClick);
}

QString TfrmComunicacao::Executa() {
  executando_ = true;
  try {
    const QString erro = sessao_.ExecutaTransmissao();
    executando_ = false;
    return erro;
  } catch (...) {
    // executando_ is cleared on both paths, so a later closeEvent frees the window at once; the
    // exception is rethrown unchanged.
    executando_ = false;
    throw;
  }
}

void TfrmComunicacao::closeEvent(QCloseEvent* evento) {
  // The dial-up link is cut first. While the session still runs, the window is only marked closed,
  // because freeing it now would pull it out from under the session.
  sessao_.DesligaDiscagem();
  if (frmComunicacao == this) frmComunicacao = nullptr;
  fechada_ = true;
  evento->accept();
  if (!executando_) deleteLater();
}
