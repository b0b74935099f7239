// The page's ES modules as one script, for the single file that opens from disk, where a module
// cannot load another. Each module becomes a function scope that gives its exports, in the
// order of their imports, so that their names never meet. The modules keep to a plain form,
// which this checks: imports of names from a relative path, and exports of declared functions,
// classes and constants.
import { readFileSync } from 'node:fs';
import { join } from 'node:path';

const importForm = /^import\s*\{([^}]*)\}\s*from\s*'\.\/([\w-]+\.js)';?[ \t]*$/gm;
const exportForm = /^export\s+(?:async\s+)?(?:function\*?|class|const)\s+([A-Za-z_$][\w$]*)/gm;

// The modules that entry (a file in dir) needs, each once, before the modules that import it:
// [{ name, source }].
export function moduleOrder(dir, entry, read = (file) => readFileSync(join(dir, file), 'utf8')) {
  const order = [];
  const done = new Set();
  const open = [];
  function visit(name) {
    if (done.has(name)) return;
    if (open.includes(name))
      throw new Error(`modules: ${[...open, name].join(' -> ')} import each other`);
    open.push(name);
    const source = read(name);
    for (const [, , from] of source.matchAll(importForm)) visit(from);
    open.pop();
    done.add(name);
    order.push({ name, source });
  }
  visit(entry);
  return order;
}

const scopeName = (file) => `module_${file.replace(/\W/g, '_')}`;

// One module as a scope: its imports taken from the scopes before it, its exports given.
function asScope({ name, source }) {
  const exported = [...source.matchAll(exportForm)].map((match) => match[1]);
  let body = source.replace(importForm, (whole, names, from) => {
    const bound = names
      .split(',')
      .map((n) => n.trim())
      .filter(Boolean)
      .map((n) => {
        const [imported, local] = n.split(/\s+as\s+/);
        return local ? `${imported}: ${local}` : imported;
      });
    return `const { ${bound.join(', ')} } = ${scopeName(from)};`;
  });
  for (const [line] of body.matchAll(/^[ \t]*(import|export)\b.*$/gm)) {
    if (!new RegExp(exportForm.source).test(line))
      throw new Error(`modules: ${name} has a form that cannot be inlined: ${line.trim()}`);
  }
  body = body.replace(/^export\s+/gm, '');
  return (
    `// ${name}\nconst ${scopeName(name)} = (() => {\n${body}\n` +
    `return { ${exported.join(', ')} };\n})();\n`
  );
}

// The modules that entry needs, as one script.
export function inlineModules(dir, entry, read) {
  return moduleOrder(dir, entry, read).map(asScope).join('\n');
}
