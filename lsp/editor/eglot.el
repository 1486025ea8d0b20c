;;; errtxt lsp in Emacs with eglot: files named ERROR.TXT open in
;;; errtxt-mode, and eglot starts the language server for them.
;;; Load it from init.el: (load "/usr/share/errtxt/editors/eglot.el")
(define-derived-mode errtxt-mode text-mode "ErrTxt"
  "Major mode for error text files, checked by errtxt lsp.")
(add-to-list 'auto-mode-alist '("/\\(ERROR\\|error\\)\\.\\(TXT\\|txt\\)\\'" . errtxt-mode))
(with-eval-after-load 'eglot
  (add-to-list 'eglot-server-programs '(errtxt-mode "errtxt" "lsp")))
(add-hook 'errtxt-mode-hook #'eglot-ensure)
;; The server's settings: -W values and the encoding.
;; (setq-default eglot-workspace-configuration
;;               '(:errtxt (:warnings ["no-lone-cr"] :encoding "auto")))
