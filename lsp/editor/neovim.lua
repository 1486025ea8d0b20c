-- errtxt lsp in Neovim 0.8 and later: files named ERROR.TXT get the file
-- type errtxt, and each such buffer the language server.
-- Load it from init.lua: dofile('/usr/share/errtxt/editors/neovim.lua')
vim.filetype.add({ filename = { ['ERROR.TXT'] = 'errtxt', ['error.txt'] = 'errtxt' } })

vim.api.nvim_create_autocmd('FileType', {
  pattern = 'errtxt',
  callback = function(args)
    vim.lsp.start({
      name = 'errtxt',
      cmd = { 'errtxt', 'lsp' },
      root_dir = vim.fs.dirname(vim.api.nvim_buf_get_name(args.buf)),
      -- The server's settings: -W values and the encoding.
      init_options = { warnings = {}, encoding = 'auto' },
    })
  end,
})
