// The widget window's replies as the widget host reads them.
import { describe } from 'vitest';
import { replyCases } from '../../../testing/replyCases';

const ABOVE = { process: 'firefox', topmost: false, visible: true, cloaked: false, overlaps: true, fullscreen: false };
const REPORT = { demoted: true, above: [ABOVE], foreground: 'firefox' };

describe('the widget window replies', () => {
  replyCases(
    [
      // The anchor is a list [x, y], not a record.
      ['get_foreground_window_anchor', [640, 12], [640, 12]],
      ['get_foreground_window_anchor', [-1920, 0], [-1920, 0]],
      ['get_foreground_window_anchor', null, null],
      ['widget_zorder_report', REPORT, REPORT],
      // What a host with no widget window answers.
      ['widget_zorder_report', { demoted: false, above: [], foreground: '' }, { demoted: false, above: [], foreground: '' }],
    ],
    [
      ['get_foreground_window_anchor', { x: 640, y: 12 }, 'get_foreground_window_anchor answered a record, not a list'],
      ['get_foreground_window_anchor', [640], 'get_foreground_window_anchor answered a list, not a list of 2'],
      ['get_foreground_window_anchor', [640, '12'], 'get_foreground_window_anchor answered a list whose [1] is a string, not a number'],
      ['widget_zorder_report', { above: [], foreground: '' }, 'widget_zorder_report answered a record whose demoted is missing, not a boolean'],
      ['widget_zorder_report', { ...REPORT, above: [{ ...ABOVE, topmost: 1 }] }, 'widget_zorder_report answered a record whose above[0].topmost is a number, not a boolean'],
      ['widget_zorder_report', { ...REPORT, foreground: null }, 'widget_zorder_report answered a record whose foreground is null, not a string'],
    ],
  );
});
