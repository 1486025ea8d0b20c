-- Neovim, headless, as a client of `errtxt lsp`: the diagnostics it holds,
-- with their byte columns on a line of non-ASCII text, a warning gone after
-- the edit that mends it, the hover text, the outline and the definition.
-- Run by neovim_test.sh with the program on PATH, ERRTXT_SNIPPET and
-- ERRTXT_SCRATCH set.
local scratch = assert(os.getenv('ERRTXT_SCRATCH'))
local failures = 0

local function expect(condition, what)
  if not condition then
    failures = failures + 1
    io.stderr:write('FAILED: ' .. what .. '\n')
  end
end

local function wait_for(what, predicate)
  local ok = vim.wait(10000, predicate, 20)
  expect(ok, 'waiting for ' .. what)
  return ok
end

local function write(name, bytes)
  local path = scratch .. '/' .. name
  local file = assert(io.open(path, 'wb'))
  file:write(bytes)
  file:close()
  return path
end

-- The snippet the package ships for Neovim 0.7: ERROR.TXT files get the
-- server by themselves.
vim.cmd('luafile ' .. vim.fn.fnameescape(assert(os.getenv('ERRTXT_SNIPPET'))))

-- Opens an ERROR.TXT in a folder of its own and waits for the server.
local function open(folder, bytes)
  vim.fn.mkdir(scratch .. '/' .. folder, 'p')
  vim.cmd('edit ' .. vim.fn.fnameescape(write(folder .. '/ERROR.TXT', bytes)))
  local buffer = vim.api.nvim_get_current_buf()
  expect(vim.bo[buffer].filetype == 'errtxt', 'ERROR.TXT has the file type errtxt')
  wait_for('the server to be initialized', function()
    for _, client in pairs(vim.lsp.buf_get_clients(buffer)) do
      if client.initialized and client.server_capabilities ~= nil then return true end
    end
    return false
  end)
  return buffer
end

local function diagnostics_named(buffer, code)
  local found = {}
  for _, diagnostic in ipairs(vim.diagnostic.get(buffer)) do
    if diagnostic.code == code then table.insert(found, diagnostic) end
  end
  return found
end

local function request(buffer, method, params)
  params.textDocument = { uri = vim.uri_from_bufnr(buffer) }
  local answers = vim.lsp.buf_request_sync(buffer, method, params, 10000)
  for _, answer in pairs(answers or {}) do
    expect(answer.err == nil, method .. ' answers without an error')
    return answer.result
  end
  expect(false, method .. ' is answered')
end

local function contains(text, part)
  return type(text) == 'string' and text:find(part, 1, true) ~= nil
end

local function run()
  -- A 0x1A in a line after characters of every width: its column is a
  -- byte column in the editor, whatever the protocol counted.
  local line = '   Caf\195\169 Cafe\204\129 \228\184\173\230\150\135 \240\159\152\128 x'
  local marked = open('marked', '101 Disk not ready\n' .. line .. '\26 tail\n---------\n')
  if wait_for('the 0x1A warning', function() return #diagnostics_named(marked, 'inner-end-mark') > 0 end) then
    local mark = diagnostics_named(marked, 'inner-end-mark')[1]
    expect(mark.lnum == 1 and mark.col == #line, 'the 0x1A is marked at line 2, byte ' .. #line ..
      ' (got ' .. mark.lnum + 1 .. ', ' .. mark.col .. ')')
    expect(mark.end_lnum == 1, 'the mark stays on its line')
    expect(mark.severity == vim.diagnostic.severity.WARN and mark.source == 'errtxt', 'a warning of errtxt')
  end
  -- Hover over the body line: what a viewport shows for 101.
  local hover = request(marked, 'textDocument/hover', { position = { line = 1, character = 2 } })
  local value = hover and hover.contents and hover.contents.value
  expect(contains(value, 'holds 55 of 4997 bytes'), 'the hover tells the bytes used: ' .. tostring(value))
  expect(contains(value, line .. '^Z tail\n'), 'the hover holds the text, its 0x1A shown as ^Z')
  -- The mending edit, typed: the 0x1A removed.
  vim.api.nvim_buf_set_text(marked, 1, #line, 1, #line + 1, {})
  wait_for('the 0x1A warning to go', function() return #diagnostics_named(marked, 'inner-end-mark') == 0 end)

  -- A missing separator, mended by the server's quick fix as the editor
  -- applies it.
  local swallowing = open('swallowing',
    'A1 first\n   body a\nB2 second\n   body b\n---------\nC3 third\n   body c\n---------\n')
  if wait_for('the missing separator', function() return #diagnostics_named(swallowing, 'missing-separator') > 0 end) then
    local missing = diagnostics_named(swallowing, 'missing-separator')[1]
    expect(missing.lnum == 2 and missing.col == 0 and missing.end_lnum == 2, 'line 3 is marked, alone')
  end
  local symbols = request(swallowing, 'textDocument/documentSymbol', {}) or {}
  local names = {}
  for _, symbol in ipairs(symbols) do table.insert(names, symbol.name) end
  expect(table.concat(names, ' ') == 'A1 B2 C3', 'the outline lists the entries: ' .. table.concat(names, ' '))
  expect(symbols[2] and contains(symbols[2].detail, 'swallowed by line 1'), 'B2 is marked swallowed')
  expect(symbols[3] and symbols[3].range.start.line == 5, 'C3 begins at line 6')

  local actions = request(swallowing, 'textDocument/codeAction', {
    range = { start = { line = 2, character = 0 }, ['end'] = { line = 2, character = 0 } },
    context = { diagnostics = {} },
  }) or {}
  expect(#actions == 1 and actions[1].isPreferred, 'one preferred quick fix')
  if actions[1] then vim.lsp.util.apply_workspace_edit(actions[1].edit, 'utf-16') end
  expect(vim.api.nvim_buf_get_lines(swallowing, 2, 3, false)[1] == '---------', 'the separator is inserted')
  wait_for('the missing separator to go', function() return #diagnostics_named(swallowing, 'missing-separator') == 0 end)

  -- A shadowed key leads to the line it really finds.
  local shadowed = open('shadowed', '100 Printer out of paper\n---------\n100 Printer jammed\n')
  local place = request(shadowed, 'textDocument/definition', { position = { line = 2, character = 1 } })
  if place and place[1] then place = place[1] end
  expect(place and place.range and place.range.start.line == 0, 'the definition is line 1')
end

local ok, problem = pcall(run)
if not ok then
  failures = failures + 1
  io.stderr:write('FAILED: ' .. tostring(problem) .. '\n')
end
for _, client in pairs(vim.lsp.get_active_clients()) do client.stop() end
vim.wait(2000, function() return #vim.lsp.get_active_clients() == 0 end, 20)
if failures > 0 then vim.cmd('cquit 1') end
vim.cmd('qall!')
