#include "core/ValidacaoBanco.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>

#include "core/AcessoBanco.h"
#include "core/Arquivos.h"
#include "core/Programa.h"
#include "core/ResgateTabela.h"
#include "core/UMensagem.h"
#include "core/db/Database.h"
#include "core/db/ErroBanco.h"
#include "core/db/ModeloDados.h"
#include "core/db/Table.h"
#include "core/gui/TfrmProgresso.h"

bool TerminacaoSolicitada = false;

namespace {
const QString SufixoAfastado = QStringLiteral(".erro.db");
const QString SufixoDiario = QStringLiteral("-journal");

// The log is closed while table files move; each line binds it afresh.
void loga(Database& Banco, const QString& texto) {
  AbreLog(Banco);
  GravaLog(texto);
}

void logaCopia(const QString& tabela, int copiadas, int total) {
  GravaLog(QStringLiteral("Tabela %1 teve %2 registros importados de um total de %3").arg(tabela).arg(copiadas).arg(total));
}

void mostraProgresso(int posicao, int maximo, const QString& tabela) {
  if (!frmProgresso) return;
  frmProgresso->lblTitulo->setText(tabela);
  frmProgresso->ProgressBar1->setValue(posicao);
  frmProgresso->lblStatus->setText(QStringLiteral("%1/%2").arg(posicao).arg(maximo));
  QCoreApplication::processEvents();
}

// Validation --------------------------------------------------------------------------------------

enum class Estado { Sa, Danificada, Ocupada };

// A pack needs a free attachment of the connection, so each table lets go of its file when done.
void soltaArquivo(Database& Banco, const QString& tabela) {
  try {
    Banco.detachFile(Banco.tableFile(tabela));
  } catch (const ErroBanco&) {
  }
}

bool ocupada(const ErroBanco& e) { return e.mensagem().startsWith(QLatin1String("Table is busy")); }

bool danificada(const ErroBanco& e) {
  return e.codigo() == CodigoErro::ArquivoCorrompido || e.codigo() == CodigoErro::IndiceCorrompido ||
         e.codigo() == CodigoErro::TabelaInexistente;
}

// A damaged table that another program holds cannot be set aside now: the exclusive claim tells.
Estado danificadaOuOcupada(Table& t, QString& erro) {
  try {
    t.close();
    t.setExclusive(true);
    t.open();
  } catch (const ErroBanco& e) {
    if (ocupada(e)) {
      erro = e.mensagem();
      return Estado::Ocupada;
    }
  } catch (const std::exception&) {
  }
  return Estado::Danificada;
}

// Each index in turn (the natural order when the table has none), then the whole file: damage
// that no index walk meets is found too.
Estado abreComCadaIndice(Table& t, const EstruturaTabela& registro, QString& erro) {
  QStringList indices;
  for (const DefinicaoIndice& indice : registro.indices) indices << indice.campos;
  if (indices.isEmpty()) indices << QString();
  try {
    for (const QString& campos : std::as_const(indices)) {
      t.close();
      t.setIndexFieldNames(campos);
      t.open();
    }
    t.checkIntegrity();
  } catch (const ErroBanco& e) {
    if (ocupada(e)) {
      erro = e.mensagem();
      return Estado::Ocupada;
    }
    return danificadaOuOcupada(t, erro);
  } catch (const std::exception&) {
    return danificadaOuOcupada(t, erro);
  }
  return Estado::Sa;
}

// Other engine errors of the pack leave the table as it is.
Estado compacta(Table& t, QString& erro) {
  try {
    t.close();
    t.setExclusive(true);
    t.open();
    CompactaTabela(t);
  } catch (const ErroBanco& e) {
    erro = e.mensagem();
    if (ocupada(e)) return Estado::Ocupada;
    return danificada(e) ? Estado::Danificada : Estado::Sa;
  } catch (const std::exception&) {
    return Estado::Danificada;
  }
  return Estado::Sa;
}

Estado validaTabela(Table& t, const EstruturaTabela& registro, QString& erro) {
  t.close();
  t.setTableName(registro.tabela);
  t.setIndexName({});
  Estado estado = abreComCadaIndice(t, registro, erro);
  if (estado == Estado::Sa) estado = compacta(t, erro);
  t.close();
  t.setExclusive(false);
  soltaArquivo(t.database(), registro.tabela);
  return estado;
}

// Another program holds the table: nothing can be repaired now, and the next start validates
// again.
void avisaTabelaOcupada(const QString& erro) {
  if (frmProgresso) frmProgresso->hide();
  BancoDadosOK = false;
  MostraMensagem(QStringLiteral("Validação do banco de dados"),
                 QStringLiteral("Não foi possível recuperar a tabela danificada devido ao seguinte erro:\r") + erro +
                     QStringLiteral("\rTente reiniciar o computador e iniciar o e-Norva. Se o erro persistir, entre em contato!"),
                 mtError, mbOK);
  TerminacaoSolicitada = true;
  QCoreApplication::quit();
}

// Repair ------------------------------------------------------------------------------------------

bool temIndice(const DefinicaoTabela& def, const DefinicaoIndice& procurado) {
  for (const DefinicaoIndice& indice : def.indices) {
    if (indice.primario() != procurado.primario()) continue;
    if (indice.primario() || indice.nome.compare(procurado.nome, Qt::CaseInsensitive) == 0) return true;
  }
  return false;
}

// A record the format filled up may describe its table only in part (CLIENTES has more fields than
// a record holds): the data model gives the rest, so no field and no value is lost.
DefinicaoTabela definicaoParaRecriar(const EstruturaTabela& registro) {
  DefinicaoTabela def = registro.definicao();
  const DefinicaoTabela* modelo = TabelaDoModelo(def.nome);
  const bool cheio = registro.campos.size() >= MaximoCamposEstrutura || registro.indices.size() >= MaximoIndicesEstrutura;
  if (!modelo || !cheio) return def;
  for (const DefinicaoCampo& campo : modelo->campos)
    if (!def.campo(campo.nome)) def.campos << campo;
  for (const DefinicaoIndice& indice : modelo->indices)
    if (!temIndice(def, indice)) def.indices << indice;
  return def;
}

// The companions of another engine ("CLIENTES.PX", ...) go; the table file, set-aside files and
// every journal stay: a journal belongs to the file beside it.
void apagaCompanheiros(const QString& pasta, const QString& base) {
  for (const QString& nome : ListaArquivos(pasta, base + QStringLiteral(".*")).split(',', Qt::SkipEmptyParts)) {
    if (nome.endsWith(SufixoDiario, Qt::CaseInsensitive)) continue;
    const int ponto = nome.lastIndexOf('.');
    const QString extensao = ponto < 0 ? QString() : nome.mid(ponto).toUpper();
    if (extensao != QLatin1String(".DB")) QFile::remove(pasta + nome);
  }
}

// Moves a file with its journal, never over an existing file; a journal that cannot follow
// brings the file back.
bool moveComDiario(const QString& de, const QString& para) {
  const bool arquivo = QFileInfo::exists(de);
  if (arquivo && !QFile::rename(de, para)) return false;
  if (!QFileInfo::exists(de + SufixoDiario) || QFile::rename(de + SufixoDiario, para + SufixoDiario)) return true;
  if (arquivo) QFile::rename(para, de);
  return false;
}

QString nomeNumeradoLivre(const QString& arquivo) {
  for (int n = 1;; ++n) {
    const QString nome = QStringLiteral("%1.erro.%2.db").arg(arquivo).arg(n);
    if (!QFileInfo::exists(nome) && !QFileInfo::exists(nome + SufixoDiario)) return nome;
  }
}

// The damaged file goes aside as "<file>.erro.db"; an older set-aside file of that name keeps its
// rows under a numbered name.
QString afasta(const QString& arquivo, const QString& afastado) {
  if (QFileInfo::exists(afastado) || QFileInfo::exists(afastado + SufixoDiario)) {
    const QString numerado = nomeNumeradoLivre(arquivo);
    if (!moveComDiario(afastado, numerado))
      return QStringLiteral("não foi possível renomear o arquivo %1 para %2").arg(afastado, numerado);
  }
  if (!moveComDiario(arquivo, afastado))
    return QStringLiteral("não foi possível mover o arquivo danificado %1 para %2").arg(arquivo, afastado);
  return {};
}

struct Copia {
  int copiadas = 0, total = 0;
};

// Every row of the set-aside file that can still be read goes into the new table, one by one. A
// row the new table refuses counts as lost, like an unreadable one; it stays in the set-aside file.
Copia copiaLinhasLegiveis(Database& Banco, Table& destino, const QString& tabela, const QString& afastado) {
  ResgateTabela origem(afastado, Database::normalizeName(tabela));
  int copiadas = 0, recusadas = 0, ilegiveis = 0;
  const bool transacaoPropria = !Banco.inTransaction();
  try {
    destino.close();
    destino.setTableName(tabela);
    destino.setIndexName({});
    destino.open();
    QList<QPair<int, Field*>> campos;
    for (int i = 0; i < origem.campos().size(); ++i)
      if (Field* f = destino.findField(origem.campos().at(i)); f && f->kind() == FieldKind::Data) campos << qMakePair(i, f);
    if (transacaoPropria) Banco.startTransaction();
    ilegiveis = origem.percorre([&](const QVector<QVariant>& valores) {
      try {
        destino.append();
        for (const auto& [i, campo] : std::as_const(campos)) campo->setValue(valores.at(i));
        destino.post();
        ++copiadas;
      } catch (const ErroBanco&) {
        destino.cancel();
        ++recusadas;
      }
    });
    if (transacaoPropria) Banco.commit();
  } catch (const std::exception&) {
    if (transacaoPropria && Banco.inTransaction()) Banco.rollback();
    recusadas += copiadas;
    copiadas = 0;
  }
  destino.close();
  return {copiadas, copiadas + recusadas + ilegiveis};
}

void defineSenha(Database& Banco, Table& destino, const QString& tabela) {
  try {
    destino.close();
    destino.setTableName(tabela);
    destino.setExclusive(true);
    destino.open();
    DefineSenhaMestre(destino, SenhaSessao());
  } catch (const std::exception& e) {
    loga(Banco, QStringLiteral("Erro ao reconstruir tabela %1 - não foi possível definir a senha mestre - %2").arg(tabela, TextoDaFalha(e)));
  }
  destino.close();
  destino.setExclusive(false);
}

QString falhaRecriacao(const QString& tabela, const QString& erro) {
  return QStringLiteral("Tabela %1 não pode ser recriada. Erro: %2").arg(tabela, erro);
}

// A table whose damaged file cannot be moved aside, or whose new file cannot be created, is left
// as it was.
void recriaTabela(Database& Banco, Table& destino, const EstruturaTabela& registro) {
  const QString& tabela = registro.tabela;
  const QString arquivo = Banco.tableFile(tabela);
  const QString afastado = arquivo + SufixoAfastado;
  FechaLog();
  try {
    Banco.detachFile(arquivo);
  } catch (const ErroBanco& e) {
    loga(Banco, falhaRecriacao(tabela, e.mensagem()));
    return;
  }
  apagaCompanheiros(Banco.pasta(), Database::normalizeName(tabela));
  const bool existia = QFileInfo(arquivo).isFile();
  if (existia) {
    const QString erro = afasta(arquivo, afastado);
    if (!erro.isEmpty()) {
      loga(Banco, falhaRecriacao(tabela, erro));
      return;
    }
  }
  try {
    Banco.createTable(definicaoParaRecriar(registro));
  } catch (const std::exception& e) {
    QString erro = TextoDaFalha(e);
    if (existia && !moveComDiario(afastado, arquivo))
      erro += QStringLiteral(" - o arquivo danificado ficou em %1").arg(afastado);
    loga(Banco, falhaRecriacao(tabela, erro));
    return;
  }
  // Only the file this repair set aside: an older one holds rows of an earlier repair.
  const Copia copia = existia ? copiaLinhasLegiveis(Banco, destino, tabela, afastado) : Copia{};
  // Logged after the copy: in the new log itself the line would take the key of an old line.
  loga(Banco, QStringLiteral("Tabela %1 recriada com sucesso").arg(tabela));
  if (existia) logaCopia(tabela, copia.copiadas, copia.total);
  defineSenha(Banco, destino, tabela);
}
}  // namespace

void ValidaBancoDados(Database& Banco) {
  Table tabela(Banco);
  const QString arquivo = PastaPrograma() + QStringLiteral("PCaravela.est");
  const QList<EstruturaTabela> registros = LeArquivoEstrutura(arquivo);
  const int maximo = int(QFileInfo(arquivo).size() / TamanhoEstruturaTabela);

  QPointer<TfrmProgresso> progresso = new TfrmProgresso();
  progresso->setWindowTitle(QStringLiteral("Validando banco de dados"));
  progresso->ProgressBar1->setMaximum(maximo);
  progresso->show();

  QList<EstruturaTabela> danificadas;
  for (int i = 0; i < registros.size(); ++i) {
    mostraProgresso(i + 1, maximo, registros[i].tabela);
    QString erro;
    const Estado estado = validaTabela(tabela, registros[i], erro);
    if (estado == Estado::Ocupada) {
      avisaTabelaOcupada(erro);
      if (progresso) progresso->deleteLater();
      return;
    }
    if (estado == Estado::Danificada) danificadas << registros[i];
  }
  if (!danificadas.isEmpty()) {
    try {
      QString erro;
      RecriaTabelas(Banco, danificadas, int(danificadas.size()), erro);
    } catch (...) {
    }
  }
  delete progresso;
}

void RecriaTabelas(Database& Banco, const QList<EstruturaTabela>& Tabelas, int Quantidade, QString& Erro) {
  Erro.clear();
  Table destino(Banco);
  const int total = qMin(Quantidade, int(Tabelas.size()));
  if (frmProgresso) {
    frmProgresso->ProgressBar1->setMaximum(total);
    frmProgresso->setWindowTitle(QStringLiteral("Recriando tabelas danificadas"));
  }
  try {
    for (int i = 0; i < total; ++i) {
      mostraProgresso(i + 1, total, Tabelas[i].tabela);
      recriaTabela(Banco, destino, Tabelas[i]);
    }
  } catch (const std::exception& e) {
    Erro = TextoDaFalha(e);
  }
}

QString CopiaRegistros(Table& Origem, Table& Destino, ModoBatch Modo, bool GravaNoLog) {
  try {
    BatchMove movimento(Origem, Destino, Modo);
    try {
      Destino.open();
      Origem.open();
      for (const Field* campo : Origem.fields())
        if (campo->kind() == FieldKind::Data && Destino.findField(campo->fieldName())) movimento.addMapping(campo->fieldName());
    } catch (const std::exception&) {
    }
    Destino.close();
    Origem.close();
    movimento.execute();
    if (GravaNoLog)
      logaCopia(Destino.tableName(), movimento.movedCount(), movimento.movedCount() + movimento.problemCount());
  } catch (const std::exception& e) {
    return TextoDaFalha(e);
  }
  return {};
}

void DefineSenhaMestre(Table& Tabela, const QString& Senha) {
  if (!Tabela.active() || !Tabela.exclusive())
    throw ErroBanco(CodigoErro::OperacaoInvalida, QStringLiteral("Tabela deve estar aberta em modo exclusivo para definir a senha mestre"));
  Tabela.setMasterPassword(Senha);
}

void CompactaTabela(Table& Tabela) {
  if (!Tabela.active()) throw ErroBanco(CodigoErro::OperacaoInvalida, QStringLiteral("Tabela deve estar aberta para pack"));
  if (!Tabela.exclusive())
    throw ErroBanco(CodigoErro::OperacaoInvalida, QStringLiteral("Tabela deve estar aberta em modo exclusivo para pack"));
  Tabela.pack();
  Tabela.setMasterPassword(SenhaSessao());
}
