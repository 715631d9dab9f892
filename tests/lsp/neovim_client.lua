-- A real client: Neovim's own LSP client starts `ruduro --lsp` on a Macro
-- file with errors, and this script writes what it received to a file the
-- test compares: the diagnostics, a hover, a completion list, the text after
-- the first quick fix, the diagnostics after that edit and the exit status.
-- Paths come from the environment: RUDURO (the program), RUDURO_FILE (the
-- file to edit), RUDURO_OUT (where the report goes).
local server = os.getenv("RUDURO")
local out_path = os.getenv("RUDURO_OUT")
local report = {}
local function say(text) table.insert(report, text) end
local function finish()
  vim.fn.writefile(report, out_path)
  vim.cmd("qall!")
end

vim.cmd("edit " .. vim.fn.fnameescape(os.getenv("RUDURO_FILE")))
local buf = vim.api.nvim_get_current_buf()
local exit_code = nil
local client_id = vim.lsp.start_client({
  name = "ruduro",
  cmd = { server, "--lsp" },
  root_dir = vim.fn.getcwd(),
  on_exit = function(code) exit_code = code end,
})
vim.lsp.buf_attach_client(buf, client_id)

local function diagnostics_said(label)
  local list = vim.diagnostic.get(buf)
  table.sort(list, function(a, b) return a.lnum < b.lnum or (a.lnum == b.lnum and a.col < b.col) end)
  say(label .. " " .. #list)
  for _, d in ipairs(list) do
    say(string.format("%d:%d-%d %s: %s", d.lnum, d.col, d.end_col, d.source, d.message))
  end
end

if not vim.wait(10000, function() return #vim.diagnostic.get(buf) > 0 end, 20) then
  say("no diagnostics")
  return finish()
end
diagnostics_said("diagnostics")

local function ask(method, params)
  local answers = vim.lsp.buf_request_sync(buf, method, params, 5000) or {}
  local answer = answers[client_id]
  return answer and answer.result
end
local doc = { uri = vim.uri_from_bufnr(buf) }

local hover = ask("textDocument/hover", { textDocument = doc, position = { line = 0, character = 3 } })
say("hover " .. (hover and vim.split(hover.contents.value, "\n")[1] or "none"))

local completion = ask("textDocument/completion", { textDocument = doc, position = { line = 4, character = 3 } })
local labels = {}
for _, item in ipairs(completion and completion.items or {}) do table.insert(labels, item.label) end
say("completion " .. table.concat(labels, " "))

local actions = ask("textDocument/codeAction", {
  textDocument = doc,
  range = { start = { line = 1, character = 0 }, ["end"] = { line = 1, character = 0 } },
  context = { diagnostics = {} },
}) or {}
say("action " .. (actions[1] and actions[1].title or "none"))
if actions[1] then vim.lsp.util.apply_workspace_edit(actions[1].edit, "utf-16") end
for i, line in ipairs(vim.api.nvim_buf_get_lines(buf, 0, -1, false)) do say("text " .. i .. " " .. line) end

-- The edit goes to the server as a change; its diagnostics follow.
vim.wait(10000, function() return #vim.diagnostic.get(buf) == 3 end, 20)
diagnostics_said("after the fix")

vim.lsp.stop_client(client_id)
vim.wait(10000, function() return exit_code ~= nil end, 20)
say("exit " .. tostring(exit_code))
finish()
