import { defineConfig } from 'vitest/config';
import react from '@vitejs/plugin-react';
import pkg from './package.json';

// Packages only the charts lab's library brings in.
const CHART_ONLY = /node_modules\/(recharts|victory-vendor|d3-[a-z-]+|internmap|@reduxjs|redux|redux-thunk|react-redux|reselect|immer|decimal\.js-light|es-toolkit|eventemitter3|tiny-invariant|@standard-schema|use-sync-external-store)\//;

export default defineConfig({
  plugins: [react()],
  base: '/',
  define: { __APP_VERSION__: JSON.stringify(pkg.version) },
  build: {
    outDir: 'dist',
    emptyOutDir: true,
    sourcemap: false,
    rollupOptions: {
      // The onboarding recap frames a second document of its own.
      input: { index: 'index.html', 'onboarding-timeline': 'src/onboarding-timeline.html' },
      output: {
        // One shared library chunk, preloaded by the entry document.
        // The charting library and what only it uses stay with the charts lab that loads them.
        manualChunks: (id) => (id.includes('node_modules') && !CHART_ONLY.test(id) ? 'vendor' : undefined),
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
