-- errtxt lsp in Neovim 0.7: files named ERROR.TXT get the file type
-- errtxt, and each such buffer the language server (one for all of them).
-- Load it from init.lua: dofile('/usr/share/errtxt/editors/neovim-0.7.lua')
vim.cmd([[autocmd BufNewFile,BufRead ERROR.TXT,error.txt setfiletype errtxt]])

local client_id = nil
vim.api.nvim_create_autocmd('FileType', {
  pattern = 'errtxt',
  callback = function(args)
    if client_id == nil or vim.lsp.client_is_stopped(client_id) then
      client_id = vim.lsp.start_client({
        name = 'errtxt',
        cmd = { 'errtxt', 'lsp' },
        root_dir = vim.fn.getcwd(),
        -- The server's settings: -W values and the encoding.
        init_options = { warnings = {}, encoding = 'auto' },
      })
    end
    if client_id ~= nil then vim.lsp.buf_attach_client(args.buf, client_id) end
  end,
})
