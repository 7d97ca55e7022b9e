#pragma once
// The instruction file "instrucoes.ini" of an update package: the program files and the folder
// each goes to, then, after the line "[TABELAS]", the tables and how each is replaced. Nothing it
// names may leave the program and data folders: a file is a bare name, its folder is one of the
// two (a Windows folder names one of them by its last part), a table is a bare table name.
#include <QList>
#include <QString>
#include <QStringList>

struct ArquivoPrograma {
  QString arquivo;  // bare name, as the line wrote it
  QString pasta;    // the program or the data folder, with a trailing "/"
};

struct TabelaAtualizada {
  QString tabela;        // upper case, no extension
  bool carregaLinhas;    // mode "UPDATE": the old rows are carried into the new table
};

class InstrucoesAtualizacao {
 public:
  InstrucoesAtualizacao(const QStringList& linhas, const QString& pastaPrograma, const QString& pastaDados);

  const QList<ArquivoPrograma>& arquivos() const { return arquivos_; }
  const QList<TabelaAtualizada>& tabelas() const { return tabelas_; }
  const QStringList& recusadas() const { return recusadas_; }  // lines refused, with the reason
  const QStringList& ignoradas() const { return ignoradas_; }  // section headers skipped

  static bool nomeDeTabela(const QString& nome);

 private:
  int leArquivos(const QStringList& linhas);
  void leTabelas(const QStringList& linhas, int inicio);
  void leArquivo(const QString& linha);
  void leTabela(const QString& linha);
  QString pastaDestino(const QString& pasta) const;
  void recusa(const QString& linha, const QString& motivo);

  QString pastaPrograma_, pastaDados_;
  QList<ArquivoPrograma> arquivos_;
  QList<TabelaAtualizada> tabelas_;
  QStringList recusadas_, ignoradas_;
};
