#pragma once
// Which file is under a name, and whether it was written since: its inode and the hash of its
// content. Inodes do not survive a remount on every file system (FAT) and content does, so an
// unchanged file is told by its content; the inode tells only whether a changed file is the same one.
#include <QString>

class IdentidadeArquivo {
 public:
  IdentidadeArquivo() = default;  // no file under the name
  static IdentidadeArquivo de(const QString& caminho);
  // False when the text is not one that `texto` writes.
  static bool le(const QString& texto, IdentidadeArquivo& identidade);
  QString texto() const;  // empty for no file

  bool existe() const { return !inode_.isEmpty(); }
  bool mesmoConteudo(const IdentidadeArquivo& outra) const { return !resumo_.isEmpty() && resumo_ == outra.resumo_; }
  bool mesmoArquivo(const IdentidadeArquivo& outra) const { return existe() && inode_ == outra.inode_; }

 private:
  QString inode_, resumo_;
};
