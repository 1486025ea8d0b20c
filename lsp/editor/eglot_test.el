;;; Emacs with eglot, in batch, as a client of `errtxt lsp' through the
;;; shipped snippet: the diagnostic of a 0x1A on a line of non-ASCII text
;;; at its character, gone after the edit that mends it, the hover text
;;; and the outline.  Run by eglot_test.sh with the program on PATH,
;;; ERRTXT_SNIPPET and ERRTXT_SCRATCH set.
(package-initialize)
(require 'eglot)
(require 'flymake)

(defvar errtxt-test-failures 0)

(defun errtxt-test-expect (holds what)
  (unless holds
    (setq errtxt-test-failures (1+ errtxt-test-failures))
    (message "FAILED: %s" what)))

(defun errtxt-test-wait (what predicate)
  "Waits up to 10 seconds for PREDICATE, letting process output and timers run."
  (let ((deadline (+ (float-time) 10)))
    (while (and (not (funcall predicate)) (< (float-time) deadline))
      (accept-process-output nil 0.05)
      (when (bound-and-true-p flymake-mode) (flymake-start)))
    (errtxt-test-expect (funcall predicate) (concat "waiting for " what))))

(defun errtxt-test-diagnostics (code)
  "The flymake diagnostics of the buffer whose text names CODE."
  (seq-filter (lambda (diagnostic)
                (string-match-p (regexp-quote code) (flymake-diagnostic-text diagnostic)))
              (flymake-diagnostics)))

(defun errtxt-test-run ()
  (setq eglot-sync-connect t
        eglot-send-changes-idle-time 0.05)
  (load (getenv "ERRTXT_SNIPPET"))
  (let* ((folder (expand-file-name "eglot/" (getenv "ERRTXT_SCRATCH")))
         (file (expand-file-name "ERROR.TXT" folder))
         (line "   Caf\u00e9 Cafe\u0301 \u4e2d\u6587 \U0001F600 x"))
    (make-directory folder t)
    (with-temp-file file
      (set-buffer-file-coding-system 'utf-8-unix)
      (insert "101 Disk not ready\n" line "\x1a tail\n---------\n"))
    (find-file file)
    (errtxt-test-expect (eq major-mode 'errtxt-mode) "ERROR.TXT opens in errtxt-mode")
    ;; eglot-ensure connects after the command that opened the file.
    (run-hooks 'post-command-hook)
    (errtxt-test-wait "the server" #'eglot-current-server)
    (errtxt-test-wait "the 0x1A warning" (lambda () (errtxt-test-diagnostics "0x1A")))
    (let ((mark (car (errtxt-test-diagnostics "0x1A"))))
      (when mark
        (save-excursion
          (goto-char (flymake-diagnostic-beg mark))
          (errtxt-test-expect (= (line-number-at-pos) 2) "the 0x1A is on line 2")
          (errtxt-test-expect (= (- (point) (line-beginning-position)) (length line))
                              (format "the 0x1A is at character %d, not %d" (length line)
                                      (- (point) (line-beginning-position)))))))
    (let* ((server (eglot-current-server))
           (hover (progn (goto-char (point-min)) (forward-line 1)
                         (jsonrpc-request server :textDocument/hover
                                          (eglot--TextDocumentPositionParams))))
           (value (plist-get (plist-get hover :contents) :value))
           (symbols (jsonrpc-request server :textDocument/documentSymbol
                                     `(:textDocument ,(eglot--TextDocumentIdentifier)))))
      (errtxt-test-expect (and value (string-match-p "holds 55 of 4997 bytes" value))
                          (format "the hover tells the bytes used: %S" value))
      (errtxt-test-expect (and (= (length symbols) 1)
                               (equal (plist-get (aref symbols 0) :name) "101"))
                          (format "the outline lists 101: %S" symbols)))
    ;; The mending edit: the 0x1A deleted.
    (goto-char (point-min))
    (search-forward "\x1a")
    (delete-char -1)
    ;; Batch Emacs is never idle: the change is sent now, not on eglot's idle timer.
    (eglot--signal-textDocument/didChange)
    (errtxt-test-wait "the 0x1A warning to go"
                      (lambda () (null (errtxt-test-diagnostics "0x1A"))))
    (set-buffer-modified-p nil)
    ;; eglot stops the process itself right after it sends exit, so its
    ;; status is eglot's; the server's own is tested without an editor.
    (let ((server (eglot-current-server)))
      (eglot-shutdown server)
      (errtxt-test-expect (not (process-live-p (jsonrpc--process server))) "the server ends"))))

(condition-case problem
    (errtxt-test-run)
  (error (setq errtxt-test-failures (1+ errtxt-test-failures))
         (message "FAILED: %S" problem)))
(kill-emacs (if (> errtxt-test-failures 0) 1 0))
