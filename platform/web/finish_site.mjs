// Finishes the page's site folder once everything else is in it:
//   node finish_site.mjs SITE_DIR SW_SOURCE FILE...
// writes SITE_DIR/sw.js from SW_SOURCE with the site's files (FILE...) and their SHA-256
// (FILES) and a hash over all of them (BUILD), then beside each text and WebAssembly file
// (sw.js included) its precompressed copies, NAME.gz and NAME.br, for serve.mjs to send to a
// browser that accepts them. A copy that would be no smaller is not written; stale copies are removed.
import { createHash } from 'node:crypto';
import { readFileSync, readdirSync, rmSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { brotliCompressSync, constants, gzipSync } from 'node:zlib';

const [site, swSource, ...listed] = process.argv.slice(2);
if (!site || !swSource || listed.length === 0) {
  console.error('usage: node finish_site.mjs SITE_DIR SW_SOURCE FILE...');
  process.exit(2);
}
const copies = /\.(gz|br)$/;
const compressible = /\.(html|htm|css|js|mjs|wasm|webmanifest|ico)$/;

for (const name of readdirSync(site)) {
  if (copies.test(name)) rmSync(join(site, name));
}
const names = [...new Set(listed)].filter((name) => name !== 'sw.js').sort();
const sha256 = (bytes) => createHash('sha256').update(bytes).digest('hex');
const files = Object.fromEntries(names.map((name) => [name, sha256(readFileSync(join(site, name)))]));
const build = sha256(JSON.stringify(files)).slice(0, 16);

let worker = readFileSync(swSource, 'utf8');
const fill = (pattern, value) => {
  if (!pattern.test(worker)) throw new Error(`${swSource} has no ${pattern}`);
  worker = worker.replace(pattern, value);
};
fill(/^const FILES = \{\};$/m, `const FILES = ${JSON.stringify(files, null, 2)};`);
fill(/^const BUILD = '';$/m, `const BUILD = '${build}';`);
writeFileSync(join(site, 'sw.js'), worker);

for (const name of [...names, 'sw.js'].filter((n) => compressible.test(n))) {
  const bytes = readFileSync(join(site, name));
  const packed = {
    gz: gzipSync(bytes, { level: 9 }),
    br: brotliCompressSync(bytes, {
      params: { [constants.BROTLI_PARAM_QUALITY]: 11, [constants.BROTLI_PARAM_SIZE_HINT]: bytes.length },
    }),
  };
  for (const [suffix, copy] of Object.entries(packed)) {
    if (copy.length < bytes.length) writeFileSync(join(site, `${name}.${suffix}`), copy);
  }
}
console.log(`site build ${build}: ${names.length + 1} files`);
