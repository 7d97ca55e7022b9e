#include "core/gui/CaixaPasta.h"

#include <QFileDialog>
#include <QFileIconProvider>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QIdentityProxyModel>
#include <QListView>
#include <QTimer>
#include <QTreeView>

#include "core/db/Conversoes.h"
#include "core/gui/JanelaAtiva.h"
#include "core/gui/Medidas.h"

namespace {
// Qt's Portuguese translation lacks the kinds of the file list: given here, whatever the
// machine's language.
class TiposEmPortugues : public QFileIconProvider {
 public:
  QString type(const QFileInfo& arquivo) const override {
    if (arquivo.isRoot()) return QStringLiteral("Unidade");
    if (arquivo.isDir()) return QStringLiteral("Pasta");
    const QString extensao = arquivo.suffix().toUpper();
    return extensao.isEmpty() ? QStringLiteral("Arquivo") : QStringLiteral("Arquivo ") + extensao;
  }
};

// The list's dates as the system writes them, not in the machine's locale.
class DatasDoSistema : public QIdentityProxyModel {
 public:
  using QIdentityProxyModel::QIdentityProxyModel;
  QVariant data(const QModelIndex& indice, int papel) const override {
    auto* arquivos = qobject_cast<QFileSystemModel*>(sourceModel());
    if (papel == Qt::DisplayRole && arquivos && indice.column() == ColunaData)
      return FormataDataHora(arquivos->lastModified(mapToSource(indice)));
    return QIdentityProxyModel::data(indice, papel);
  }

 private:
  static constexpr int ColunaData = 3;  // name, size, kind, date
};

// Qt's own widths cut the Portuguese texts: the list's columns and the places as wide as theirs.
void alargaListas(QFileDialog& caixa) {
  if (auto* arquivos = caixa.findChild<QTreeView*>(QStringLiteral("treeView")))
    for (int c = 1; c < arquivos->header()->count(); ++c)
      arquivos->header()->setSectionResizeMode(c, QHeaderView::ResizeToContents);
  if (auto* lugares = caixa.findChild<QListView*>(QStringLiteral("sidebar")))
    lugares->setMinimumWidth(lugares->sizeHintForColumn(0) + 2 * lugares->frameWidth());
}

// The picker widens until its list shows every column as its contents size it, within its screen.
void mostraColunasInteiras(QFileDialog& caixa) {
  auto* arquivos = caixa.findChild<QTreeView*>(QStringLiteral("treeView"));
  if (!arquivos || !arquivos->isVisible()) return;
  const QHeaderView& colunas = *arquivos->header();
  int falta = LarguraDaLista(*arquivos) - arquivos->width();
  for (int c = 1; c < colunas.count(); ++c)
    if (!colunas.isSectionHidden(c))
      falta += qMax(0, qMax(colunas.sectionSizeHint(c), static_cast<const QAbstractItemView*>(arquivos)->sizeHintForColumn(c)) - colunas.sectionSize(c));
  if (falta <= 0) return;
  caixa.resize(LimitadoATela(caixa, caixa.size() + QSize(falta, 0)));
  CentraNaTela(caixa);
}

// When it shows and each time its list is filled.
void acompanhaColunas(QFileDialog& caixa) {
  const auto ajusta = [&caixa] { QTimer::singleShot(0, &caixa, [&caixa] { mostraColunasInteiras(caixa); }); };
  if (auto* modelo = caixa.findChild<QFileSystemModel*>()) QObject::connect(modelo, &QFileSystemModel::directoryLoaded, &caixa, ajusta);
  ajusta();
}
}  // namespace

CaixaPasta::CaixaPasta() { DefineApresentadorPasta(&CaixaPasta::Mostra); }

CaixaPasta::~CaixaPasta() { DefineApresentadorPasta({}); }

std::optional<QString> CaixaPasta::Mostra(const PedidoPasta& pedido) {
  TiposEmPortugues tipos;
  QFileDialog caixa(JanelaAtiva(), pedido.titulo, pedido.inicial);
  caixa.setObjectName(QStringLiteral("CaixaPasta"));
  caixa.setOption(QFileDialog::DontUseNativeDialog);
  caixa.setIconProvider(&tipos);
  caixa.setProxyModel(new DatasDoSistema(&caixa));
  caixa.setFileMode(QFileDialog::Directory);
  caixa.setOption(QFileDialog::ShowDirsOnly);
  alargaListas(caixa);
  acompanhaColunas(caixa);
  if (ExibeModal(caixa) != QDialog::Accepted || caixa.selectedFiles().isEmpty()) return std::nullopt;
  return caixa.selectedFiles().first();
}
