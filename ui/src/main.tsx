// Entry of every window. The inline script of index.html has already set the
// role and theme attributes; from here the modules own them.
import { createRoot } from 'react-dom/client';
import './kit/styles/base.css';
import { Root } from './app/Root';
import { suppressContextMenu } from './app/contextMenu';
import { installLog } from './kit/shell/log';
import { readEntryParams } from './kit/shell/roles';
import { applyPlatformClass } from './kit/services/platform';
import { trackInputModality } from './kit/services/inputModality';
import { initTheme } from './kit/services/theme';
import { applyTextScaleZoom } from './kit/services/windowChrome';

const root = document.documentElement;
const { view } = readEntryParams();
root.classList.add('vantory-ready');
if (view === 'main') root.classList.add('vantory-launching');
if (view === 'mini') document.body.classList.add('is-mini');

installLog();
initTheme();
applyTextScaleZoom();
trackInputModality();
applyPlatformClass();
suppressContextMenu();

createRoot(document.getElementById('root')!).render(<Root view={view} />);
