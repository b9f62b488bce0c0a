// fsync for the program under node: a stream of node's own file system (NODERAWFS) goes
// to fs.fsyncSync, so a saved high-score table is on the disk before it is renamed into
// place, as in the native program.
mergeInto(LibraryManager.library, {
  fd_sync__deps: ['$SYSCALLS'],
  fd_sync: function(fd) {
    try {
      var stream = SYSCALLS.getStreamFromFD(fd);
      if (stream.nfd !== undefined) require('fs').fsyncSync(stream.nfd);
      return 0;
    } catch (e) {
      if (typeof FS == 'undefined' || !(e instanceof FS.ErrnoError)) return {{{ cDefine('EIO') }}};
      return e.errno;
    }
  },
});
