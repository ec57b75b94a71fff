// Moving the widget window to the other bottom corner over 320 ms.
import { invoke } from '../../kit/shell';
import { computeWidgetPosition, type WorkArea } from '../host/placement';
import { WIDGET_EVENTS } from '../../kit/notices/widgetMessages';
import { shellTransport } from '../protocol/transport';
import { easeOutCubic, type Side } from './swipe';

const MOVE_MS = 320;
const sleep = (ms: number) => new Promise((r) => setTimeout(r, ms));

export async function moveWindowToSide(side: Side, reducedMotion: boolean): Promise<void> {
  await shellTransport.emitTo('main', WIDGET_EVENTS.moving, { moving: true, until: Date.now() + MOVE_MS + 1_500 }).catch(() => undefined);
  try {
    const monitor = await invoke<{ workArea: { position: { x: number; y: number }; size: { width: number; height: number } }; scaleFactor: number } | null>('plugin:window|current_monitor', { label: 'mini' });
    if (!monitor) throw new Error('no monitor');
    const area: WorkArea = { ...monitor.workArea.position, ...monitor.workArea.size };
    const target = computeWidgetPosition(area, monitor.scaleFactor, side).physical;
    const from = await invoke<{ x: number; y: number }>('plugin:window|outer_position', { label: 'mini' });
    const set = (x: number, y: number) => invoke('plugin:window|set_position', { label: 'mini', value: { type: 'Physical', data: { x: Math.round(x), y: Math.round(y) } } });
    if (!reducedMotion) {
      const start = Date.now();
      for (let t = 0; t < 1; t = (Date.now() - start) / MOVE_MS) {
        const k = easeOutCubic(t);
        await set(from.x + (target.x - from.x) * k, from.y + (target.y - from.y) * k);
        await sleep(33);
      }
    }
    await set(target.x, target.y);
  } finally {
    await shellTransport.emitTo('main', WIDGET_EVENTS.moving, { moving: false, until: 0 }).catch(() => undefined);
  }
}
