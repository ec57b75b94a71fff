import { defineConfig } from 'vitest/config';
import react from '@vitejs/plugin-react';
import type { Plugin } from 'vite';
import pkg from './package.json';

// React and what only it uses.
const REACT = /node_modules\/(react|react-dom|scheduler)\//;
// The hosted backend's client libraries, fetched when the client first needs them
// (cloud/hostedClient.ts), each under its own name.
const LIBRARY_CHUNKS: [RegExp, string][] = [
  [/node_modules\/@supabase\/auth-js\//, 'auth-client'],
  [/node_modules\/@supabase\/postgrest-js\//, 'row-client'],
];

// The auth client's modules for passkey and wallet sign-in, which the app never calls,
// each answered by a stand-in with the same exports (src/cloud/authParts/).
const AUTH_CLIENT = /@supabase\/auth-js\/dist\/module\/GoTrueClient\.js$/;
const AUTH_STAND_INS: Record<string, string> = {
  './lib/webauthn': 'src/cloud/authParts/webauthn.ts',
  './lib/web3/ethereum': 'src/cloud/authParts/web3.ts',
};
const authStandIns: Plugin = {
  name: 'auth-client-stand-ins',
  enforce: 'pre',
  resolveId(source, importer) {
    const standIn = importer && AUTH_CLIENT.test(importer) ? AUTH_STAND_INS[source] : undefined;
    return standIn ? decodeURIComponent(new URL(standIn, import.meta.url).pathname) : null;
  },
};

export default defineConfig({
  plugins: [react(), authStandIns],
  base: '/',
  define: { __APP_VERSION__: JSON.stringify(pkg.version) },
  build: {
    outDir: 'dist',
    emptyOutDir: true,
    sourcemap: false,
    // The pages run only in the shell's WebKitGTK (4.1, 2.40 and later: Safari 16.4's
    // language) and in the browser suites' Chromium: class fields, optional chaining and
    // the like stay as written instead of being lowered into helper calls.
    target: ['es2022', 'safari16.4'],
    // Terser packs the chunks a few per cent tighter than esbuild (brotli of the tracker
    // window's launch scripts: 163.5 KiB with esbuild, 159.1 with terser); two passes of
    // its compressor take a little more off.
    minify: 'terser',
    terserOptions: { compress: { passes: 2 } },
    // Both engines preload modules themselves (WebKitGTK since 2.42; before, the links are
    // left unused and the imports fetch the modules as they run): no polyfill in the entry.
    modulePreload: { polyfill: false },
    rollupOptions: {
      // The onboarding recap frames a second document of its own.
      input: { index: 'index.html', 'onboarding-timeline': 'src/onboarding-timeline.html' },
      output: {
        // React in one chunk every window loads; the other libraries stay with the code that
        // imports them, so a window fetches only the parts it calls (the dashboard borrows the
        // session and never loads the auth client; the charts lab alone loads the charting library).
        manualChunks: (id) => (REACT.test(id) ? 'react' : LIBRARY_CHUNKS.find(([pattern]) => pattern.test(id))?.[1]),
      },
    },
  },
  test: {
    environment: 'jsdom',
    include: ['src/**/*.test.{ts,tsx}'],
    // A zone with daylight-saving changes (last Sundays of March and October),
    // so local-day arithmetic is tested across them.
    env: { TZ: 'Europe/Berlin' },
    // A hang guard, not a speed check: on a loaded two-core machine a jsdom suite that
    // renders a whole page can take longer than the default 5 s and still be right.
    testTimeout: 30_000,
  },
});
