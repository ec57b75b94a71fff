// Test pages of the interface built on their own (Vite without the app's configuration) into a
// temporary folder: each of `pages` (a name and its path under ui/) as the build's input.
import { mkdtempSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { build } from 'vite';
import react from '@vitejs/plugin-react';

const UI = fileURLToPath(new URL('../..', import.meta.url));

/** Builds the pages into a new folder named after `label` and answers the folder. */
export async function buildPages(label, pages) {
  const out = mkdtempSync(join(tmpdir(), `vantory-${label}-`));
  await build({
    root: UI,
    configFile: false,
    logLevel: 'error',
    plugins: [react()],
    define: { __APP_VERSION__: '"test"' },
    build: {
      outDir: out,
      emptyOutDir: true,
      rollupOptions: { input: Object.fromEntries(Object.entries(pages).map(([name, path]) => [name, join(UI, path)])) },
    },
  });
  return out;
}
